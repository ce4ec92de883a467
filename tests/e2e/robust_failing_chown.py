#!/usr/bin/env python3
"""Root saves a user's game where the file cannot be given to its owner.

    robust_failing_chown.py BINARY FAILING_LIBRARY

Run as root, the program gives the copy of a user's game the owner and the
group of the user's file, so that the game stays theirs. The library, loaded
into every run, makes every fchown fail where a case asks it to: with EINVAL,
as in a user namespace where the owner has no mapping, or with EPERM, or
with ENOSYS, as on a file system that cannot change owners at all. A copy
that cannot go to the game's owner is no save: the save is reported failed,
and the user's file stays exactly as it was (its bytes, the file itself, its
mode, owner and group), with no new file left beside it. Without the
failure the same runs keep the user's owner and group.

Such a file system (a FUSE FAT, say) also refuses to remove an attribute
that it never keeps (EPERM), which the library plays too. A save that needs
neither a new owner nor a new group, nor an ACL taken away, goes through
there: a user's first start and its saves, a user's new game by c over
their own game and the save after it, and the same by root in root's own
directory, each copy its runner's own.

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
SAVED_AT_MOVE_1 = savegame(START_PIECES, State(tour=1))
AT_THE_FIRST_PROMPT = game_start() + "Tour 1 " + PROMPT
WHITE_LOST = eof_at_origin() + INVALID + IMPOSSIBLE + illegal(False) + FAREWELL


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
        for failure in (None, "EINVAL", "EPERM", "ENOSYS")
        for title, args, stdin, done, written in [
            ("S", ["N"], "S\n", BEGIN + "{}" + LOST, BLACK_TO_MOVE),
            # A new game was read from no file: root keeps the owner of
            # the file at the name all the same.
            ("a new game", ["-h", "c"], "", START + LOADED + NEW_GAME + "{}" + HELP + FAREWELL,
             NEW_SAVEGAME),
        ]] + nothing_to_change(library)


def of_0644(directory: str) -> None:
    """The files put in the directory before the run, of 0644 whatever the
    umask they were written with."""
    for name in os.listdir(directory):
        os.chmod(os.path.join(directory, name), 0o644)


def nothing_to_change(library: str) -> List[Case]:
    """Saves where fchown is not implemented and an attribute's removal is
    refused, none of which needs either: each says it saved, and its copy is
    the runner's own, of 0644 as the file it replaces."""
    environment = {"LD_PRELOAD": library, "MORVATH_ECHEC_FCHOWN": "ENOSYS",
                   "MORVATH_ECHEC_RETRAIT_ATTRIBUT": "EPERM"}
    return [
        Case(f"{how} by {'root' if as_root else 'the user'}, without fchown nor the removal "
             "of attributes", args, stdin=stdin, stdout=stdout, files=files,
             files_after=with_files(SAVED_AT_MOVE_1), modes_after={SAVE: 0o644, PARAMS: 0o644},
             prepare=of_0644, check=owned_by(0, 0) if as_root else owned_by(NOBODY, NOBODY),
             environment=environment, unprivileged=not as_root, root=as_root, umask=0o022,
             timeout=30)
        for as_root in (False, True)
        for how, args, stdin, stdout, files in [
            ("first start, S and S", ["B"], "S\nS\n",
             START + FIRST_START + AT_THE_FIRST_PROMPT + SAVED + PROMPT + SAVED + WHITE_LOST, {}),
            ("c over the runner's own game, then S", ["B", "c"], "S\n",
             START + LOADED + NEW_GAME + SAVED + AT_THE_FIRST_PROMPT + SAVED + WHITE_LOST,
             with_files(BLACK_TO_MOVE)),
        ]]


def main() -> int:
    binary, library = (os.path.abspath(a) for a in sys.argv[1:3])
    return run_cases(binary, cases(public_copy(library)))


if __name__ == "__main__":
    sys.exit(main())
