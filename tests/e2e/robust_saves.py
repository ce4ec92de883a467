#!/usr/bin/env python3
"""Saves under pressure: other runs in the same directory, kills at any
moment, signals. At every moment each of the two names must hold a whole
file, the old one or the new one.

    robust_saves.py BINARY [--seed S] [--trials N]

1. Several runs save (S) and reload (L) over and over in one directory while
   other runs start, and start new games (option c), there; a reader reads
   both files all the while. Every read is a whole file, every save is
   reported done, and only the two files are left.
2. Several first starts at once in an empty directory: each creates or reads
   both files, and the files are whole. A run whose creation finds that
   another run has created the file meanwhile leaves that file as it is and
   says its own was not saved: of each file, exactly one creation is done.
3. Two runs saving over and over are sent one signal at the same moment,
   once both have begun saving: SIGKILL, or one of the catchable signals that
   end a program (SIGHUP of a closed terminal, SIGTERM, SIGINT, SIGQUIT of
   Ctrl-\\, the user and timer signals, the real-time ones...). Each ends by
   that signal; the saved game is whole; a catchable signal leaves no new
   file behind (a SIGKILL may, under a name of the program's own); the next
   save works. The faults' signals (SIGSEGV, SIGBUS, SIGFPE) are left to the
   unit tests: the sanitizers' runtime handles them in its own way.
4. A run that ignores SIGHUP (started under nohup, say) is sent it while
   saving: it goes on, and every save is done.

Random moments come from a fixed seed (--seed replays another one).

Exit status: 0 when every check passed, 1 otherwise.
"""

import argparse
import os
import random
import re
import resource
import signal
import subprocess
import sys
import tempfile
import threading
import time
from typing import List

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from harness import environment  # noqa: E402
from texts import (DEFAULT_PARAMS, NEW_SAVEGAME, PARAMS, PARAMS_CREATED,  # noqa: E402
                   PARAMS_FAILED, SAVE, SAVE_CREATED, SAVE_FAILED, SAVED, START_PIECES, State,
                   savegame)

BASE_SEED = 20260109
TIMEOUT = 120.0
ENDING = (signal.SIGHUP, signal.SIGTERM, signal.SIGINT, signal.SIGQUIT, signal.SIGUSR1,
          signal.SIGUSR2, signal.SIGALRM, signal.SIGVTALRM, signal.SIGPROF, signal.SIGXCPU,
          signal.SIGIO, signal.SIGPWR, signal.SIGSTKFLT, signal.SIGSYS, signal.SIGTRAP,
          signal.SIGABRT, signal.SIGILL, signal.SIGRTMIN, signal.SIGRTMIN + 7, signal.SIGRTMAX)


def cp850(text: str) -> bytes:
    return text.encode("cp850")


# Every saved game these runs can write: the start position, the verbosity
# and depth of any run, the move number saved before or after an L.
WHOLE = {
    SAVE: {cp850(savegame(START_PIECES, State(verbosite=v, profondeur=p, tour=t)))
           for v in range(5) for p in range(1, 9) for t in (0, 1)},
    PARAMS: {cp850(DEFAULT_PARAMS)},
}
SAVED_BYTES = cp850(SAVED)
FAILURE_MARK = cp850("Impossible")
# The names under which a run writes a file before renaming it.
OWN_NEW_FILE = re.compile("(" + re.escape(SAVE) + "|" + re.escape(PARAMS)
                          + r")\.tmp\.[A-Za-z0-9]{10}$")


def describe(data: bytes) -> str:
    lines = data.split(b"\n")
    return f"{len(data)} bytes, {len(lines) - 1} lines, starting {data[:20]!r}"


class Reader(threading.Thread):
    """Reads both files in a loop until told to stop; records every read that
    is not a whole file (and a missing one, unless missing is allowed)."""

    def __init__(self, directory: str, missing_allowed: bool):
        super().__init__(daemon=True)
        self.directory = directory
        self.missing_allowed = missing_allowed
        self.stop = threading.Event()
        self.reads = 0
        self.failures: List[str] = []

    def run(self):
        while not self.stop.is_set():
            for name, whole in WHOLE.items():
                try:
                    with open(os.path.join(self.directory, name), "rb") as f:
                        data = f.read()
                except FileNotFoundError:
                    if not self.missing_allowed and len(self.failures) < 5:
                        self.failures.append(f"{name} missing at one read")
                    continue
                self.reads += 1
                if data not in whole and len(self.failures) < 5:
                    self.failures.append(f"{name} read not whole: {describe(data)}")

    def finish(self) -> List[str]:
        self.stop.set()
        self.join()
        return self.failures


class Run:
    """The binary started in a directory on a scripted input, its output
    kept in files (no pipe to fill up)."""

    def __init__(self, binary: str, directory: str, args: List[str], stdin: bytes,
                 signals=None):
        self.scratch = tempfile.TemporaryFile()
        self.scratch.write(stdin)
        self.scratch.seek(0)
        self.out = tempfile.TemporaryFile()
        self.err = tempfile.TemporaryFile()
        self.args = args

        def set_signals():
            # No core file of a signal that dumps one: only the program's
            # own entries may be left.
            hard = resource.getrlimit(resource.RLIMIT_CORE)[1]
            resource.setrlimit(resource.RLIMIT_CORE, (0, hard))
            for number, action in (signals or {}).items():
                signal.signal(number, action)

        self.process = subprocess.Popen([binary] + args, cwd=directory, stdin=self.scratch,
                                        stdout=self.out, stderr=self.err, env=environment(),
                                        preexec_fn=set_signals)

    def wait(self) -> int:
        try:
            return self.process.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            return None

    def saving(self) -> bool:
        """Waits until the run has reported its first save (or ended)."""
        deadline = time.monotonic() + TIMEOUT
        while self.process.poll() is None and time.monotonic() < deadline:
            self.out.seek(0)
            if SAVED_BYTES in self.out.read():
                return True
            time.sleep(0.001)
        return False

    def output(self):
        self.out.seek(0)
        self.err.seek(0)
        return self.out.read(), self.err.read()

    def check(self, status=0, saves=None, lost_creations=False) -> List[str]:
        """Waits for the end; answers what is wrong with it. With
        lost_creations, a creation that another run's has overtaken may be
        reported not done; no other failure may."""
        returned = self.wait()
        out, err = self.output()
        failures = []
        if returned is None:
            failures.append(f"{self.args}: no end within {TIMEOUT} s")
        elif returned != status:
            failures.append(f"{self.args}: exit status {returned}, expected {status}")
        if err:
            failures.append(f"{self.args}: standard error: {err[:500]!r}")
        lost = out
        if lost_creations:
            for creation, failed in ((SAVE_CREATED + SAVE_FAILED, SAVE_CREATED),
                                     (PARAMS_CREATED + PARAMS_FAILED, PARAMS_CREATED)):
                lost = lost.replace(cp850(creation), cp850(failed))
        if FAILURE_MARK in lost:
            failures.append(f"{self.args}: a failure was reported")
        if saves is not None and out.count(SAVED_BYTES) != saves:
            failures.append(f"{self.args}: {out.count(SAVED_BYTES)} saves done, expected {saves}")
        return failures


def signal_name(number: int) -> str:
    try:
        return signal.Signals(number).name
    except ValueError:
        return f"SIGRTMIN+{number - signal.SIGRTMIN}"


def write_files(directory: str):
    for name, data in ((SAVE, savegame(START_PIECES, State(tour=1))), (PARAMS, DEFAULT_PARAMS)):
        with open(os.path.join(directory, name), "wb") as f:
            f.write(cp850(data))


def check_files(directory: str, leftovers_allowed: bool = False) -> List[str]:
    failures = []
    for name, whole in WHOLE.items():
        try:
            with open(os.path.join(directory, name), "rb") as f:
                data = f.read()
        except FileNotFoundError:
            failures.append(f"{name} is missing")
            continue
        if data not in whole:
            failures.append(f"{name} is not whole: {describe(data)}")
    for entry in sorted(os.listdir(directory)):
        if entry in WHOLE:
            continue
        if leftovers_allowed and OWN_NEW_FILE.match(entry):
            continue
        failures.append(f"unexpected entry {entry}")
    return failures


def concurrent_saves(binary: str, rng: random.Random) -> List[str]:
    rounds = 400
    with tempfile.TemporaryDirectory() as directory:
        write_files(directory)
        reader = Reader(directory, missing_allowed=False)
        reader.start()
        writers = [Run(binary, directory, ["B", str(i), f"p{i + 1}"], b"S\nL\n" * rounds)
                   for i in range(3)]
        failures = []
        starts = 0
        while any(w.process.poll() is None for w in writers):
            args = rng.choice([["-h"], ["B", "c"], ["B", "2", "c"]])
            failures += Run(binary, directory, args, b"").check()
            starts += 1
        for writer in writers:
            failures += writer.check(saves=rounds)
        failures += reader.finish()
        failures += check_files(directory)
        print(f"  {len(writers)} runs saved and reloaded {rounds} times each, {starts} starts "
              f"beside them, {reader.reads} whole reads")
        return failures


def first_starts_at_once(binary: str, rng: random.Random) -> List[str]:
    failures = []
    for _ in range(15):
        with tempfile.TemporaryDirectory() as directory:
            reader = Reader(directory, missing_allowed=True)
            reader.start()
            runs = [Run(binary, directory, ["-h"], b"") for _ in range(4)]
            for run in runs:
                failures += run.check(lost_creations=True)
            outputs = b"".join(run.output()[0] for run in runs)
            done = {
                SAVE: outputs.count(cp850(SAVE_CREATED + SAVED)),
                PARAMS: outputs.count(cp850(PARAMS_CREATED)) - outputs.count(
                    cp850(PARAMS_CREATED + PARAMS_FAILED)),
            }
            failures += [f"{name} created {count} times" for name, count in done.items()
                         if count != 1]
            failures += reader.finish()
            failures += check_files(directory)
            with open(os.path.join(directory, SAVE), "rb") as f:
                if f.read() != cp850(NEW_SAVEGAME):
                    failures.append("the new game is not the start position")
    return failures


def kills(binary: str, rng: random.Random, trials: int) -> List[str]:
    failures = []
    left_by_kill = 0
    defaults = {number: signal.SIG_DFL for number in ENDING}
    with tempfile.TemporaryDirectory() as directory:
        write_files(directory)
        for trial in range(trials):
            number = (signal.SIGKILL,) + ENDING
            number = number[trial % len(number)]
            runs = [Run(binary, directory, ["B"], b"S\n" * 4000, signals=defaults)
                    for _ in range(2)]
            for run in runs:
                run.saving()
            time.sleep(rng.uniform(0, 0.05))
            for run in runs:
                run.process.send_signal(number)
            name = signal_name(number)
            for run in runs:
                failures += [f"{name}, trial {trial}: {f}"
                             for f in run.check(status=-number)]
            catchable = number != signal.SIGKILL
            found = check_files(directory, leftovers_allowed=not catchable)
            failures += [f"{name}, trial {trial}: {f}" for f in found]
            if not catchable:
                left = [e for e in os.listdir(directory) if OWN_NEW_FILE.match(e)]
                left_by_kill += bool(left)
                for entry in left:
                    os.remove(os.path.join(directory, entry))
            failures += [f"after {name}, trial {trial}: {f}"
                         for f in Run(binary, directory, ["B"], b"S\n").check(saves=1)]
            failures += check_files(directory)
    print(f"  {trials} trials; {left_by_kill} of the SIGKILL ones struck during a write "
          f"and left its new file")
    return failures


def ignored_hangup(binary: str, rng: random.Random) -> List[str]:
    saves = 400
    with tempfile.TemporaryDirectory() as directory:
        write_files(directory)
        run = Run(binary, directory, ["B"], b"S\n" * saves, signals={signal.SIGHUP: signal.SIG_IGN})
        run.saving()
        for _ in range(5):
            time.sleep(rng.uniform(0.002, 0.03))
            if run.process.poll() is None:
                run.process.send_signal(signal.SIGHUP)
        return run.check(saves=saves) + check_files(directory)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("binary")
    parser.add_argument("--seed", type=int, default=BASE_SEED)
    parser.add_argument("--trials", type=int, default=100, help="signal trials (phase 3)")
    options = parser.parse_args()
    binary = os.path.abspath(options.binary)
    rng = random.Random(options.seed)

    checks = [
        ("concurrent saves, reloads and starts", lambda: concurrent_saves(binary, rng)),
        ("first starts at once", lambda: first_starts_at_once(binary, rng)),
        ("runs killed while saving", lambda: kills(binary, rng, options.trials)),
        ("an ignored SIGHUP while saving", lambda: ignored_hangup(binary, rng)),
    ]
    failed = 0
    for name, check in checks:
        start = time.monotonic()
        failures = check()
        took = time.monotonic() - start
        if failures:
            failed += 1
            print(f"FAIL {name} ({took:.1f} s, seed {options.seed})")
            for failure in failures[:20]:
                print("  " + failure)
            if len(failures) > 20:
                print(f"  ... and {len(failures) - 20} more")
        else:
            print(f"ok   {name} ({took:.1f} s)")
    print(f"{len(checks) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
