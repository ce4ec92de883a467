#!/usr/bin/env python3
"""Files created on a file system that cannot rename on the condition that
the name is free.

    robust_creation_fallback.py BINARY FAILING_LIBRARY

A file found missing at start-up is put at its name only while the name is
still free. Where renameat2 refuses RENAME_NOREPLACE (EINVAL, as on such a
file system), the new file takes the name through a second link, made only
at a free name, and its temporary name is then removed. The library, loaded
into every run, refuses RENAME_NOREPLACE, and where a case asks it to, the
first unlink of each new file's name (EPERM); the next unlink of that name
goes through. Then:

1. the creation is made all the same: no "Impossible de créer" or
   "Impossible de sauvegarder" message, the file at its name whole;
2. the temporary name left stays known to the program: its next write
   removes it first (the saved game's creation removes what the parameter
   file's left, S removes what the saved game's left), and the last one
   left, with no write after it, is a second name of that very file;
3. a signal that ends the program at its prompt removes it.

Each run's output and files are compared byte for byte.

Exit status: 0 when every check passed, 1 on a failure.
"""

import os
import re
import signal
import subprocess
import sys
import tempfile
import time
from typing import List

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from harness import (Case, as_bytes, describe_difference, environment,  # noqa: E402
                     read_directory, run_cases, waits_for_input)
from texts import *  # noqa: E402,F403

TIMEOUT = 30.0
EOF_LOSS = eof_at_origin() + INVALID + IMPOSSIBLE + illegal(False)
SAVED_AT_MOVE_1 = savegame(START_PIECES, State(tour=1))
AT_PROMPT = START + FIRST_START + game_start() + "Tour 1 " + PROMPT
TEMPORARY = re.compile(r"(.*)\.tmp\.[A-Za-z0-9]{10}")


def temporary_names(directory: str) -> List[str]:
    return sorted(name for name in os.listdir(directory) if TEMPORARY.fullmatch(name))


def a_second_name_of_the_saved_game(directory: str) -> List[str]:
    """The one name left is the saved game's temporary one, a link to the
    file at its name; it is checked, then removed for the comparison of the
    files."""
    left = temporary_names(directory)
    if [TEMPORARY.fullmatch(name).group(1) for name in left] != [SAVE]:
        return [f"the temporary names left are {left}, expected one of {SAVE}"]
    temporary = os.path.join(directory, left[0])
    if not os.path.samefile(temporary, os.path.join(directory, SAVE)):
        return [f"{left[0]} is not the file at {SAVE}"]
    os.unlink(temporary)
    return []


def cases(library: str) -> List[Case]:
    def without_noreplace(title: str, unlink_fails: bool, **kw) -> Case:
        env = {"LD_PRELOAD": library, "MORVATH_SANS_NOREPLACE": "1"}
        if unlink_fails:
            env["MORVATH_ECHEC_RETRAIT"] = "EPERM"
        return Case(title, environment=env, timeout=TIMEOUT, **kw)

    return [
        # The second link and the unlink both go through.
        without_noreplace("first start without RENAME_NOREPLACE", False, args=["-h"],
                          stdout=START + FIRST_START + HELP + FAREWELL,
                          files_after=with_files()),
        without_noreplace("first start, the temporary names refused once", True, args=["-h"],
                          stdout=START + FIRST_START + HELP + FAREWELL,
                          files_after=with_files(), check=a_second_name_of_the_saved_game),
        without_noreplace("first start and S, the temporary names refused once", True,
                          args=["B"], stdin="S\n",
                          stdout=AT_PROMPT + SAVED + EOF_LOSS + FAREWELL,
                          files_after=with_files(SAVED_AT_MOVE_1)),
    ]


def a_signal_removes_the_name_left(binary: str, library: str) -> List[str]:
    """The first start, its last temporary name left, waits at the prompt;
    SIGTERM ends it, and the name goes first."""
    env = dict(environment(), LD_PRELOAD=library, MORVATH_SANS_NOREPLACE="1",
               MORVATH_ECHEC_RETRAIT="EPERM")
    with tempfile.TemporaryDirectory() as directory:
        process = subprocess.Popen([binary, "B"], cwd=directory, env=env,
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        try:
            deadline = time.monotonic() + TIMEOUT
            seen = 0
            while seen < 2 and time.monotonic() < deadline and process.poll() is None:
                seen = seen + 1 if waits_for_input(process.pid, process.stdin.fileno()) else 0
                time.sleep(0.005)
            if seen < 2:
                process.kill()
                return [f"the program was not waiting at its prompt within {TIMEOUT} s: "
                        + repr(process.communicate())]
            left = temporary_names(directory)
            process.send_signal(signal.SIGTERM)
            out, err = process.communicate(timeout=TIMEOUT)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
        failures = []
        if [TEMPORARY.fullmatch(name).group(1) for name in left] != [SAVE]:
            failures.append(f"at the prompt the temporary names were {left}, "
                            f"expected one of {SAVE}")
        if process.returncode != -signal.SIGTERM:
            failures.append(f"exit status {process.returncode}, expected {-signal.SIGTERM}")
        if err:
            failures.append(f"standard error: {err[:500]!r}")
        if out != as_bytes(AT_PROMPT):
            failures.append(describe_difference("stdout", as_bytes(AT_PROMPT), out))
        after = read_directory(directory)
        wanted = {name: as_bytes(data) for name, data in with_files().items()}
        if after != wanted:
            failures.append(f"files after the run: {sorted(after)}, expected {sorted(wanted)}")
        return failures


def main() -> int:
    binary, library = (os.path.abspath(a) for a in sys.argv[1:3])
    status = run_cases(binary, cases(library))
    name = "a signal at the prompt removes the temporary name left"
    failures = a_signal_removes_the_name_left(binary, library)
    if failures:
        print(f"FAIL {name}")
        for failure in failures:
            print("  " + failure.replace("\n", "\n  "))
        return 1
    print(f"ok   {name}")
    return status


if __name__ == "__main__":
    sys.exit(main())
