#!/usr/bin/env python3
"""Runs the morvath binary on scripted cases and compares every byte.

    harness.py BINARY CASEFILE [-k NAME] [--record]

CASEFILE is a Python file that defines CASES, a list of Case. Each case runs
the binary in a fresh temporary directory (optionally pre-filled with files),
feeds it a scripted standard input, and checks the exact bytes of standard
output, the exact set and bytes of the files left in the directory, an exit
status of 0, an empty standard error, a time bound, and whatever else the
case's own check looks at. The input may come in pieces, the case acting on
the directory between two pieces while the program waits at its prompt.

A case that needs faketime or setpriv fails when the tool is missing; a case
that runs as another user, or is set up with files of other users, is
skipped when the harness is not root.

Exit status: 0 when every case that ran passed, 1 on a failure, 77 (CTest's
skip code here) when every case was skipped.
"""

import argparse
import atexit
import difflib
import fcntl
import importlib.util
import os
import platform
import resource
import selectors
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import termios
import time
import traceback
from dataclasses import dataclass, field
from typing import Callable, Dict, List, Optional, Tuple, Union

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
    # The whole input, or a list of pieces written one after the other: each
    # piece after the first is written once the program waits for input,
    # having taken everything before it, and once the callable of `between`
    # that stands between the two pieces has run.
    stdin: Union[bytes, str, List[Union[bytes, str]]] = b""
    # Called with the directory path while the program waits at its prompt,
    # one between every two pieces of `stdin` (what another user or another
    # run does meanwhile).
    between: List[Callable[[str], None]] = field(default_factory=list)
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
    # The supplementary groups of that unprivileged run; none by default.
    groups: List[int] = field(default_factory=list)
    # Set up as root (files that other users own): skipped otherwise.
    root: bool = False
    # Called with the directory path after the files are written and before
    # the run (chmod and the like).
    prepare: Optional[Callable[[str], None]] = None
    # Called with the directory path after the run, before anything in it is
    # changed back: answers the failures it finds (what the file checks above
    # cannot see: owners, the state of other processes...).
    check: Optional[Callable[[str], List[str]]] = None
    # Called with the directory path at the very end, whatever happened, just
    # before the directory is removed: undoes what `prepare` set up beyond
    # the directory's own files (a file system mounted on it, a process of
    # another user's that acts during the run).
    finish: Optional[Callable[[str], None]] = None
    # Variables added to the run's environment (a preloaded library).
    environment: Dict[str, str] = field(default_factory=dict)
    # A limit on the size of every file the program writes (bytes).
    file_size_limit: Optional[int] = None
    # The program's umask, where the modes it gives new files are compared;
    # None leaves the harness's own.
    umask: Optional[int] = None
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
        groups = (f"--groups={','.join(str(g) for g in case.groups)}" if case.groups
                  else "--clear-groups")
        command = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", groups] + command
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


def child_setup(case: Case) -> Optional[Callable[[], None]]:
    """What the child sets up between fork and exec: the file-size limit and
    the umask."""
    if case.file_size_limit is None and case.umask is None:
        return None

    def setup():
        if case.file_size_limit is not None:
            resource.setrlimit(resource.RLIMIT_FSIZE,
                               (case.file_size_limit, case.file_size_limit))
        if case.umask is not None:
            os.umask(case.umask)
    return setup


# The binary the cases run, as run_cases was given it: a callable of a case
# may run it again (run_to_completion).
binary_under_test: Optional[str] = None


def run_to_completion(case: Case, directory: str) -> subprocess.CompletedProcess:
    """Runs the binary under test in `directory`, as `case` says (its
    arguments, its whole input at once, its user, groups, umask and
    environment), to its end: a second run that a callable of another case
    makes while that case's program waits at its prompt. Its output is the
    caller's to check; nothing of `case`'s files or checks is used."""
    if binary_under_test is None:
        raise RuntimeError("no binary under test: run_cases was not called")
    command = build_command(binary_for(binary_under_test, case), case)
    pieces = case.stdin if isinstance(case.stdin, list) else [case.stdin]
    return subprocess.run(command, cwd=directory,
                          input=b"".join(as_bytes(piece) for piece in pieces),
                          capture_output=True, timeout=case.timeout,
                          env=dict(environment(), **case.environment),
                          preexec_fn=child_setup(case))


def no_end(case: Case, output: bytes) -> str:
    return f"no end within {case.timeout} s; output so far:\n" + "".join(show(output))


# The number of the read system call, as /proc/PID/syscall shows it.
READ_SYSCALL = {"x86_64": 0, "aarch64": 63, "riscv64": 63}


def unread(fd: int) -> int:
    """The bytes written into the pipe of `fd` that nobody has read yet."""
    return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0" * 4))[0]


def waits_for_input(pid: int, stdin: int) -> bool:
    """The program has taken every byte written to its standard input and is
    blocked reading more. The pipe is looked at first: once it is empty the
    program has copied the bytes in its own read, so a read of descriptor 0
    seen after that is a later one, in which it waits."""
    if unread(stdin) != 0:
        return False
    try:
        with open(f"/proc/{pid}/syscall") as f:
            call = f.read()
    except OSError:
        return False
    return call.startswith(f"{READ_SYSCALL[platform.machine()]} 0x0 ")


@dataclass
class Conversation:
    returncode: int
    stdout: bytes
    stderr: bytes


def converse(command: List[str], directory: str, env: Dict[str, str],
             case: Case) -> Tuple[Optional[str], Optional[Conversation]]:
    """Runs the program with its input written piece by piece, the case's
    callables run between the pieces while it waits for input; answers a
    failure that ends the case, or how the run went. The whole case, waits
    included, is bounded by its timeout."""
    pieces = [as_bytes(piece) for piece in
              (case.stdin if isinstance(case.stdin, list) else [case.stdin])]
    if len(case.between) != len(pieces) - 1:
        return (f"the case gives {len(pieces)} pieces of input and {len(case.between)} "
                f"callables to run between them", None)
    if case.frozen:
        # faketime may run the program in a process of its own, whose reads
        # the harness would not see.
        return "a case acting between pieces of input cannot freeze the clock", None
    if platform.machine() not in READ_SYSCALL:
        return f"cannot tell when the program waits for input on {platform.machine()}", None
    deadline = time.monotonic() + case.timeout
    output = {"stdout": b"", "stderr": b""}
    process = subprocess.Popen(command, cwd=directory, env=env, stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               preexec_fn=child_setup(case))
    try:
        # One thread does everything, so that the callables may fork.
        selector = selectors.DefaultSelector()
        for stream, name in ((process.stdout, "stdout"), (process.stderr, "stderr")):
            os.set_blocking(stream.fileno(), False)
            selector.register(stream.fileno(), selectors.EVENT_READ, name)
        stdin = process.stdin.fileno()
        os.set_blocking(stdin, False)

        def drain(wait: float) -> None:
            for key, _ in selector.select(max(wait, 0)):
                data = os.read(key.fd, 65536)
                if data:
                    output[key.data] += data
                else:
                    selector.unregister(key.fd)

        def so_far() -> str:
            return "; output so far:\n" + "".join(show(output["stdout"]))

        for number, piece in enumerate(pieces, 1):
            while piece:
                if time.monotonic() >= deadline:
                    return no_end(case, output["stdout"]), None
                drain(0)
                try:
                    piece = piece[os.write(stdin, piece):]
                except BlockingIOError:
                    time.sleep(0.001)
                except BrokenPipeError:
                    break  # it ended: seen below, or by the checks of its output
            if number == len(pieces):
                break
            # Seen twice, a little apart, so that the read that took the last
            # bytes, should it sleep on its way out, is not taken for one that
            # waits.
            seen = 0
            while seen < 2:
                if time.monotonic() >= deadline:
                    return (f"the program was not waiting for input after piece {number} of "
                            f"{len(pieces)} within {case.timeout} s" + so_far(), None)
                if process.poll() is not None:
                    drain(0)
                    return (f"the program ended (status {process.returncode}) before piece "
                            f"{number + 1} of {len(pieces)} could be written" + so_far(), None)
                seen = seen + 1 if waits_for_input(process.pid, stdin) else 0
                drain(0.002)
            try:
                case.between[number - 1](directory)
            except Exception:
                return (f"the callable after piece {number} of input failed:\n"
                        + traceback.format_exc(), None)
        process.stdin.close()
        while selector.get_map():
            if time.monotonic() >= deadline:
                return no_end(case, output["stdout"]), None
            drain(deadline - time.monotonic())
        try:
            process.wait(max(deadline - time.monotonic(), 0))
        except subprocess.TimeoutExpired:
            return no_end(case, output["stdout"]), None
        return None, Conversation(process.returncode, output["stdout"], output["stderr"])
    finally:
        if process.poll() is None:
            process.kill()
        process.wait()
        for stream in (process.stdin, process.stdout, process.stderr):
            try:
                stream.close()
            except OSError:
                pass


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
        command = build_command(binary_for(binary, case), case)
        env = dict(environment(), **case.environment)
        if isinstance(case.stdin, list) or case.between:
            failure, result = converse(command, directory, env, case)
            if failure:
                return [failure]
        else:
            try:
                result = subprocess.run(command, cwd=directory,
                                        input=as_bytes(case.stdin), capture_output=True,
                                        timeout=case.timeout, env=env,
                                        preexec_fn=child_setup(case))
            except subprocess.TimeoutExpired as e:
                return [no_end(case, e.stdout or b"")]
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
        try:
            if case.finish:
                case.finish(directory)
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
    global binary_under_test
    binary_under_test = binary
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
