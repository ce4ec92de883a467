#!/usr/bin/env python3
"""Runs the morvath binary on scripted cases and compares every byte.

    harness.py BINARY CASEFILE [-k NAME] [--record]

CASEFILE is a Python file that defines CASES, a list of Case. Each case runs
the binary in a fresh temporary directory (optionally pre-filled with files),
feeds it a scripted standard input, and checks the exact bytes of standard
output, the exact set and bytes of the files left in the directory, an exit
status of 0, an empty standard error, a time bound, and whatever else the
case's own check looks at.

A case that needs faketime or setpriv fails when the tool is missing; a case
that runs as another user, or is set up with files of other users, is
skipped when the harness is not root.

Exit status: 0 when every case that ran passed, 1 on a failure, 77 (CTest's
skip code here) when every case was skipped.
"""

import argparse
import atexit
import difflib
import importlib.util
import os
import resource
import shutil
import stat
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field
from typing import Callable, Dict, List, Optional, Union

HERE = os.path.dirname(os.path.abspath(__file__))
GOLDEN_DIR = os.path.join(HERE, "golden")
SKIP = 77

# The clock is frozen here wherever the seed of the search or a timing line
# shows in the output; TZ is fixed so the frozen instant is the same second.
FROZEN_TIME = "2026-01-01 00:00:00"
NOBODY = 65534


@dataclass
class Golden:
    """Expected output recorded once from the binary (tests/e2e/golden/NAME)."""
    name: str

    def path(self) -> str:
        return os.path.join(GOLDEN_DIR, self.name)


Expected = Union[bytes, str, Golden]


@dataclass
class Case:
    name: str
    args: List[Union[str, bytes]]
    stdin: Union[bytes, str] = b""
    stdout: Expected = b""
    # Files put in the directory before the run: name -> contents.
    files: Dict[str, Union[bytes, str]] = field(default_factory=dict)
    # Every entry expected in the directory after the run: name -> contents,
    # or None for an entry that is not a file (a directory). None in place of
    # the whole dict means: exactly the files given in `files`, unchanged.
    files_after: Optional[Dict[str, Optional[Union[bytes, str]]]] = None
    # Permission bits expected of some entries after the run: name -> mode.
    modes_after: Dict[str, int] = field(default_factory=dict)
    # Freeze the clock with faketime (seed and timing lines).
    frozen: bool = False
    # Run as the unprivileged user 65534; the directory is then made
    # writable by it unless `writable` is False.
    unprivileged: bool = False
    writable: bool = True
    # Set up as root (files that other users own): skipped otherwise.
    root: bool = False
    # Called with the directory path after the files are written and before
    # the run (chmod and the like).
    prepare: Optional[Callable[[str], None]] = None
    # Called with the directory path after the run, before anything in it is
    # changed back: answers the failures it finds (what the file checks above
    # cannot see: owners, the state of other processes...).
    check: Optional[Callable[[str], List[str]]] = None
    # Variables added to the run's environment (a preloaded library).
    environment: Dict[str, str] = field(default_factory=dict)
    # A limit on the size of every file the program writes (bytes).
    file_size_limit: Optional[int] = None
    timeout: float = 60.0


def as_bytes(data: Union[bytes, str]) -> bytes:
    """Texts of the cases are written with their letters; the console shows
    them in code page 850."""
    if isinstance(data, bytes):
        return data
    return data.encode("cp850")


def show(data: bytes) -> List[str]:
    """Readable lines of console bytes for a diff."""
    text = data.decode("cp850")
    lines = text.splitlines(keepends=True)
    return [repr(line)[1:-1] + "\n" for line in lines]


def describe_difference(what: str, expected: bytes, actual: bytes) -> str:
    offset = next((i for i, (a, b) in enumerate(zip(expected, actual)) if a != b),
                  min(len(expected), len(actual)))
    diff = difflib.unified_diff(show(expected), show(actual),
                                "expected " + what, "actual " + what, n=2)
    head = (f"{what} differs at byte {offset} "
            f"(expected {len(expected)} bytes, got {len(actual)}):\n")
    return head + "".join(diff)


def read_directory(path: str) -> Dict[str, Optional[bytes]]:
    """Every entry of the directory: a file's bytes, None for anything else."""
    entries = {}
    for name in sorted(os.listdir(path)):
        full = os.path.join(path, name)
        if os.path.isfile(full) and not os.path.islink(full):
            with open(full, "rb") as f:
                entries[name] = f.read()
        else:
            entries[name] = None
    return entries


def build_command(binary: str, case: Case) -> List[str]:
    command = [binary] + list(case.args)
    if case.frozen:
        command = ["faketime", "-f", FROZEN_TIME] + command
    if case.unprivileged:
        command = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}",
                   "--clear-groups"] + command
    return command


def environment() -> Dict[str, str]:
    env = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "LANG": "C",
        "LC_ALL": "C",
        "TZ": "UTC",
        # The faketime preload comes before the sanitizer runtime; that is
        # harmless here.
        "ASAN_OPTIONS": "verify_asan_link_order=0:abort_on_error=0:"
                        + os.environ.get("ASAN_OPTIONS", ""),
        "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=1:"
                         + os.environ.get("UBSAN_OPTIONS", ""),
    }
    return env


def faketime_missing() -> Optional[str]:
    """A missing faketime fails the clock-frozen cases: skipping them would
    let a machine without it pass without having played a single game."""
    if shutil.which("faketime") is None:
        return "faketime is not installed (Debian package faketime)"
    return None


def skip_reason(case: Case) -> Optional[str]:
    if case.unprivileged and os.geteuid() != 0:
        return "needs root to run as an unprivileged user"
    if case.root and os.geteuid() != 0:
        return "needs root to set up files of other users"
    return None


def missing_tool(case: Case) -> Optional[str]:
    missing = faketime_missing() if case.frozen else None
    if missing is None and case.unprivileged and shutil.which("setpriv") is None:
        missing = "setpriv is not installed (Debian package util-linux)"
    return missing


def expected_stdout(case: Case, record: bool, actual: bytes) -> bytes:
    if isinstance(case.stdout, Golden):
        path = case.stdout.path()
        if record:
            os.makedirs(GOLDEN_DIR, exist_ok=True)
            with open(path, "wb") as f:
                f.write(actual)
            print(f"  recorded {path}")
        if not os.path.exists(path):
            raise FileNotFoundError(f"golden file {path} is missing (run with --record)")
        with open(path, "rb") as f:
            return f.read()
    return as_bytes(case.stdout)


def public_copy(path: str) -> str:
    """A copy of the file in a directory open to everyone, removed at exit:
    the unprivileged user may not reach the build directory (a checkout under
    /root, say)."""
    directory = tempfile.mkdtemp(prefix="morvath-e2e-bin-", dir=public_tmp())
    os.chmod(directory, 0o755)
    copy = os.path.join(directory, os.path.basename(path))
    shutil.copy2(path, copy)
    os.chmod(copy, 0o755)
    atexit.register(shutil.rmtree, directory, True)
    return copy


_shared_binary = None


def binary_for(binary: str, case: Case) -> str:
    """An unprivileged run runs a copy open to everyone."""
    global _shared_binary
    if not case.unprivileged:
        return binary
    if _shared_binary is None:
        _shared_binary = public_copy(binary)
    return _shared_binary


def public_tmp() -> Optional[str]:
    return "/tmp" if os.path.isdir("/tmp") else None


def run_case(binary: str, case: Case, record: bool) -> List[str]:
    """Runs one case; answers the list of its failures."""
    failures = []
    directory = tempfile.mkdtemp(prefix="morvath-e2e-",
                                 dir=public_tmp() if case.unprivileged else None)
    try:
        for name, contents in case.files.items():
            with open(os.path.join(directory, name), "wb") as f:
                f.write(as_bytes(contents))
        if case.unprivileged:
            os.chmod(directory, 0o755)
            if case.writable:
                os.chown(directory, NOBODY, NOBODY)
                for name in case.files:
                    os.chown(os.path.join(directory, name), NOBODY, NOBODY)
        if case.prepare:
            case.prepare(directory)
        limit = None
        if case.file_size_limit is not None:
            def limit():
                resource.setrlimit(resource.RLIMIT_FSIZE,
                                   (case.file_size_limit, case.file_size_limit))
        try:
            result = subprocess.run(build_command(binary_for(binary, case), case), cwd=directory,
                                    input=as_bytes(case.stdin), capture_output=True,
                                    timeout=case.timeout,
                                    env=dict(environment(), **case.environment),
                                    preexec_fn=limit)
        except subprocess.TimeoutExpired as e:
            return [f"no end within {case.timeout} s; output so far:\n"
                    + "".join(show(e.stdout or b""))]
        if result.returncode != 0:
            failures.append(f"exit status {result.returncode}, expected 0")
        if result.stderr:
            failures.append("standard error is not empty:\n"
                            + result.stderr.decode("utf-8", "replace"))
        expected = expected_stdout(case, record, result.stdout)
        if result.stdout != expected:
            failures.append(describe_difference("stdout", expected, result.stdout))

        for name, mode in sorted(case.modes_after.items()):
            try:
                found = stat.S_IMODE(os.lstat(os.path.join(directory, name)).st_mode)
            except FileNotFoundError:
                continue  # reported with the files below
            if found != mode:
                failures.append(f"mode of {name} is {found:o}, expected {mode:o}")
        if case.check:
            failures += case.check(directory)

        # Undo the modes a case set, so that every entry can be read and
        # removed.
        for root, dirs, names in os.walk(directory):
            for name in dirs + names:
                full = os.path.join(root, name)
                if not os.path.islink(full):
                    os.chmod(full, 0o700 if os.path.isdir(full) else 0o600)
        after = read_directory(directory)
        wanted = case.files if case.files_after is None else case.files_after
        wanted = {name: as_bytes(data) if data is not None else None
                  for name, data in wanted.items()}
        for name in sorted(set(after) | set(wanted)):
            if name not in after:
                failures.append(f"file {name} is missing after the run")
            elif name not in wanted:
                failures.append(f"unexpected entry {name} after the run"
                                + ("" if after[name] is None else ":\n"
                                   + "".join(show(after[name]))))
            elif after[name] != wanted[name]:
                if after[name] is None or wanted[name] is None:
                    failures.append(f"entry {name} is not of the expected kind")
                else:
                    failures.append(describe_difference(name, wanted[name], after[name]))
    finally:
        shutil.rmtree(directory, ignore_errors=True)
    return failures


def load_cases(path: str) -> List[Case]:
    sys.path.insert(0, HERE)
    # Case files import this module by name; let them share this instance.
    sys.modules.setdefault("harness", sys.modules[__name__])
    origin = importlib.util.spec_from_file_location(
        os.path.splitext(os.path.basename(path))[0], path)
    module = importlib.util.module_from_spec(origin)
    origin.loader.exec_module(module)
    names = [case.name for case in module.CASES]
    duplicates = {name for name in names if names.count(name) > 1}
    if duplicates:
        raise ValueError(f"duplicate case names: {sorted(duplicates)}")
    return module.CASES


def run_cases(binary: str, cases: List[Case], record: bool = False) -> int:
    """Runs the cases and prints how each went; answers the exit status."""
    ran = failed = 0
    for case in cases:
        reason = skip_reason(case)
        if reason:
            print(f"SKIP {case.name}: {reason}")
            continue
        if record and not isinstance(case.stdout, Golden):
            continue
        ran += 1
        missing = missing_tool(case)
        failures = [missing] if missing else run_case(binary, case, record)
        if failures:
            failed += 1
            print(f"FAIL {case.name}")
            for failure in failures:
                print("  " + failure.replace("\n", "\n  "))
        else:
            print(f"ok   {case.name}")
    print(f"{ran - failed} passed, {failed} failed, {len(cases) - ran} skipped")
    if failed:
        return 1
    return 0 if ran else SKIP


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("binary")
    parser.add_argument("casefile")
    parser.add_argument("-k", dest="only", help="run only the cases whose name contains this")
    parser.add_argument("--record", action="store_true",
                        help="rewrite the golden outputs of the selected cases from the binary")
    options = parser.parse_args()

    cases = load_cases(options.casefile)
    if options.only:
        cases = [c for c in cases if options.only in c.name]
    return run_cases(os.path.abspath(options.binary), cases, options.record)


if __name__ == "__main__":
    sys.exit(main())
