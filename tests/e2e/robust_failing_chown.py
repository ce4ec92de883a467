#!/usr/bin/env python3
"""Root saves a user's game where the file cannot be given to its owner.

    robust_failing_chown.py BINARY FAILING_LIBRARY

Run as root, the program gives the copy of a user's game the owner and the
group of the user's file, so that the game stays theirs. The library, loaded
into every run, makes every fchown fail where a case asks it to: with EINVAL,
as in a user namespace where the owner has no mapping, or with EPERM. A copy
that cannot go to the game's owner is no save: the save is reported failed,
and the user's file stays exactly as it was (its bytes, the file itself, its
mode, owner and group), with no new file left beside it. Without the
failure the same runs keep the user's owner and group.

The user's file ends in an empty line, which the program never reads (nothing
past the last value is) and never writes: a file left as it was shows it
still.
Each run's output and files are compared byte for byte by the harness.

Exit status: 0 when every case passed, 1 on a failure, 77 when every case
was skipped (not root).
"""

import os
import sys
from typing import List, Optional

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from harness import NOBODY, Case, public_copy, run_cases  # noqa: E402
from texts import *  # noqa: E402,F403

from test_rights_of_copies import BEGIN, BLACK_TO_MOVE, LOST, owned_by  # noqa: E402

USERS_GAME = BLACK_TO_MOVE + "\n"
MODE = 0o644


class UsersGame:
    """The user's game of MODE in the directory where root runs; its inode is
    noted, so that a file left as it was is told from a copy of it."""

    def __init__(self):
        self.inode = None

    def prepare(self, directory: str) -> None:
        game = os.path.join(directory, SAVE)
        os.chown(game, NOBODY, NOBODY)
        os.chmod(game, MODE)
        self.inode = os.lstat(game).st_ino

    def left_as_it_was(self, directory: str) -> List[str]:
        failures = owned_by(NOBODY, NOBODY)(directory)
        if os.lstat(os.path.join(directory, SAVE)).st_ino != self.inode:
            failures.append("the user's file was replaced")
        return failures


def cases(library: str) -> List[Case]:
    def run(title: str, failure: Optional[str], args: List[str], stdin: str, done: str,
            failed: str, written: str) -> Case:
        """`done` shows where the save is made, `failed` where it fails."""
        game = UsersGame()
        environment = {"LD_PRELOAD": library}
        if failure:
            environment["MORVATH_ECHEC_FCHOWN"] = failure
        return Case(f"{title}, " + (f"fchown failing with {failure}" if failure
                                    else "the user's owner kept"),
                    args, stdin=stdin, files=with_files(USERS_GAME), prepare=game.prepare,
                    files_after=with_files(USERS_GAME if failure else written),
                    modes_after={SAVE: MODE},
                    check=game.left_as_it_was if failure else owned_by(NOBODY, NOBODY),
                    stdout=failed if failure else done, environment=environment,
                    root=True, timeout=30)

    return [
        run(title, failure, args, stdin, done.format(SAVED), done.format(SAVE_FAILED), written)
        for failure in (None, "EINVAL", "EPERM")
        for title, args, stdin, done, written in [
            ("S", ["N"], "S\n", BEGIN + "{}" + LOST, BLACK_TO_MOVE),
            # A new game was read from no file: root keeps the owner of
            # the file at the name all the same.
            ("a new game", ["-h", "c"], "", START + LOADED + NEW_GAME + "{}" + HELP + FAREWELL,
             NEW_SAVEGAME),
        ]]


def main() -> int:
    binary, library = (os.path.abspath(a) for a in sys.argv[1:3])
    return run_cases(binary, cases(public_copy(library)))


if __name__ == "__main__":
    sys.exit(main())
