#!/usr/bin/env python3
"""A run creates a file it found missing while someone else writes that file.

    robust_creation_race.py BINARY HOLDING_LIBRARY

The library, loaded into the creating run, holds its write back just before
the new file reaches the disk, until the test lets it go. In between:

1. another run, started in the same directory, finds the saved game missing
   too, creates it, and saves its game with S;
2. the user writes a parameter file of their own.

The creating run then finds the name taken: it leaves what is there, says
that its own file was not saved (or not created), and goes on. Both runs'
output, every file and the exit statuses are compared byte for byte.

Exit status: 0 when every check passed, 1 otherwise.
"""

import os
import subprocess
import sys
import tempfile
import time
from typing import Dict, List

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from harness import as_bytes, describe_difference, environment, read_directory  # noqa: E402
from texts import *  # noqa: E402,F403

TIMEOUT = 30.0
EOF_LOSS = eof_at_origin() + INVALID + IMPOSSIBLE + illegal(False)
SAVED_AT_MOVE_1 = savegame(START_PIECES, State(tour=1))
USERS_PARAMS = "7\n8\n9\n1\n2\n3\n"


class Held:
    """The binary run with its first write of a new file held back."""

    def __init__(self, binary: str, library: str, directory: str, marks: str, args: List[str]):
        self.mark = os.path.join(marks, "go")
        env = environment()
        env["LD_PRELOAD"] = library
        env["MORVATH_RETENUE"] = self.mark
        self.process = subprocess.Popen([binary] + args, cwd=directory, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)

    def held(self) -> bool:
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline and self.process.poll() is None:
            if os.path.exists(self.mark + ".tenue"):
                return True
            time.sleep(0.005)
        return False

    def release(self):
        with open(self.mark, "w"):
            pass


def outcome(what: str, process: subprocess.Popen, expected: str, stdout: bytes,
            stderr: bytes) -> List[str]:
    failures = []
    if process.returncode != 0:
        failures.append(f"{what}: exit status {process.returncode}, expected 0")
    if stderr:
        failures.append(f"{what}: standard error: {stderr[:500]!r}")
    if stdout != as_bytes(expected):
        failures.append(f"{what}: " + describe_difference("stdout", as_bytes(expected), stdout))
    return failures


def files(directory: str, expected: Dict[str, str]) -> List[str]:
    after = read_directory(directory)
    wanted = {name: as_bytes(data) for name, data in expected.items()}
    if after == wanted:
        return []
    return [f"files after the run: {sorted(after)}, expected {sorted(wanted)}"] + [
        describe_difference(name, wanted[name], after.get(name) or b"")
        for name in sorted(wanted) if after.get(name) != wanted[name]]


def another_run_saves(binary: str, library: str) -> List[str]:
    with tempfile.TemporaryDirectory() as directory, tempfile.TemporaryDirectory() as marks:
        with open(os.path.join(directory, PARAMS), "wb") as f:
            f.write(as_bytes(DEFAULT_PARAMS))
        creating = Held(binary, library, directory, marks, ["-h"])
        if not creating.held():
            creating.process.kill()
            return ["the creating run was never held: " + repr(creating.process.communicate())]
        saving = subprocess.run([binary, "B"], cwd=directory, input=b"S\n", capture_output=True,
                                timeout=TIMEOUT, env=environment())
        creating.release()
        out, err = creating.process.communicate(timeout=TIMEOUT)
        print("  the saving run printed:\n    "
              + saving.stdout.decode("cp850").replace("\n", "\n    "))
        print("  the creating run printed:\n    " + out.decode("cp850").replace("\n", "\n    "))
        return (outcome("the saving run", saving,
                        START + SAVE_CREATED + SAVED + game_start() + "Tour 1 " + PROMPT + SAVED
                        + EOF_LOSS + FAREWELL, saving.stdout, saving.stderr)
                + outcome("the creating run", creating.process,
                          START + SAVE_CREATED + SAVE_FAILED + HELP + FAREWELL, out, err)
                + files(directory, {PARAMS: DEFAULT_PARAMS, SAVE: SAVED_AT_MOVE_1}))


def the_user_writes_the_parameters(binary: str, library: str) -> List[str]:
    with tempfile.TemporaryDirectory() as directory, tempfile.TemporaryDirectory() as marks:
        creating = Held(binary, library, directory, marks, ["-h"])
        if not creating.held():
            creating.process.kill()
            return ["the creating run was never held: " + repr(creating.process.communicate())]
        with open(os.path.join(directory, PARAMS), "wb") as f:
            f.write(as_bytes(USERS_PARAMS))
        creating.release()
        out, err = creating.process.communicate(timeout=TIMEOUT)
        print("  the creating run printed:\n    " + out.decode("cp850").replace("\n", "\n    "))
        return (outcome("the creating run", creating.process,
                        START + PARAMS_CREATED + PARAMS_FAILED + SAVE_CREATED + SAVED + HELP
                        + FAREWELL, out, err)
                + files(directory, {PARAMS: USERS_PARAMS, SAVE: NEW_SAVEGAME}))


def main() -> int:
    binary, library = (os.path.abspath(a) for a in sys.argv[1:3])
    checks = [
        ("another run saves the game being created", another_run_saves),
        ("the user writes the parameter file being created", the_user_writes_the_parameters),
    ]
    failed = 0
    for name, check in checks:
        print(name)
        failures = check(binary, library)
        if failures:
            failed += 1
            print(f"FAIL {name}")
            for failure in failures:
                print("  " + failure.replace("\n", "\n  "))
        else:
            print(f"ok   {name}")
    print(f"{len(checks) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
