"""The copy a save puts at the name is the game's own file from then on.

A first start, or a new game by c, saves a game that was read from no file:
the file it makes is the game's own, and it bounds every later save like a
file the game was loaded from. The user starts in a directory that every
user may write (0777, not sticky) with the umask 077, so the game made is
private; at the prompt another user (65533) replaces it with a file of their
own, open to all; the user's S must give a copy that stays private, and the
user's. Run as root, the copy stays root's own: root gives no one a game
that was never theirs, least of all the one who planted the file.

The owner's changes to the game's own file stand as they are at each save,
and each copy a save makes counts with the rights it was given: run 1 loads
a private game, its owner opens it to read (chmod 644) and run 1 saves;
run 2 then loads that copy and saves it; run 1's next save, over run 2's
copy, is bounded by run 1's own last copy, open to read, not by the private
file it first loaded."""

import os
import stat
from typing import List

from harness import NOBODY, Case, as_bytes, describe_difference, run_to_completion
from texts import *

from test_rights_of_copies import (BEGIN, BLACK_TO_MOVE, LOST, OTHER_USER, PLANTED, a_file,
                                   acting_as, at_the_name, owned_by, reads_as_its_mode_says)

SAVED_AT_MOVE_1 = savegame(START_PIECES, State(tour=1))
AT_THE_FIRST_PROMPT = game_start() + "Tour 1 " + PROMPT
WHITE_LOST = eof_at_origin() + INVALID + IMPOSSIBLE + illegal(False) + FAREWELL
PRIVATE = 0o077
UMASK = 0o022

SWAP_IN_AN_OPEN_FILE = at_the_name(OTHER_USER, a_file(0o666, PLANTED))


def open_to_all_users(game_mode: int = 0):
    """The directory made writable by every user, not sticky; the game there,
    if any, of the given mode."""
    def prepare(directory: str) -> None:
        os.chmod(directory, 0o777)
        if game_mode:
            os.chmod(os.path.join(directory, SAVE), game_mode)
    return prepare


def private_to(uid: int):
    """The copy is `uid`'s own, in their group, and the other user, who may
    write the directory, cannot read it."""
    def check(directory: str) -> List[str]:
        failures = owned_by(uid, uid)(directory)
        if not stat.S_ISREG(os.lstat(os.path.join(directory, SAVE)).st_mode):
            return failures
        failures += reads_as_its_mode_says("the other user", OTHER_USER,
                                           os.path.join(directory, SAVE), False)
        return failures
    return check


def planted_after_a_save(as_root: bool, new_game: bool) -> Case:
    """The first start, or c over the runner's own private game, then the
    other user's file at the name, then S."""
    who = "root" if as_root else "the user"
    how = "c over a private game" if new_game else "a first start"
    start = START + (LOADED + NEW_GAME + SAVED if new_game else FIRST_START)
    return Case(f"{how} by {who}, then another user's open file at the name: S stays "
                f"private", ["B", "c"] if new_game else ["B"], stdin=["", "S\n"],
                between=[SWAP_IN_AN_OPEN_FILE],
                stdout=start + AT_THE_FIRST_PROMPT + SAVED + WHITE_LOST,
                files=with_files(BLACK_TO_MOVE) if new_game else {},
                prepare=open_to_all_users(0o600 if new_game else 0),
                files_after=with_files(SAVED_AT_MOVE_1), modes_after={SAVE: 0o600},
                check=private_to(0 if as_root else NOBODY), unprivileged=not as_root,
                root=as_root, umask=PRIVATE, timeout=20)


class TwoRuns:
    """Run 1 waits at its prompt while its game's owner chmods it and while
    run 2 loads and saves it; what run 2 and the copies show is noted for
    the check."""

    def __init__(self):
        self.failures: List[str] = []

    def prepare(self, directory: str) -> None:
        self.failures = []
        os.chmod(os.path.join(directory, SAVE), 0o600)

    def owner_opens_it(self, directory: str) -> None:
        acting_as(NOBODY, lambda: os.chmod(os.path.join(directory, SAVE), 0o644))

    def mode_now(self, directory: str, when: str) -> None:
        found = stat.S_IMODE(os.lstat(os.path.join(directory, SAVE)).st_mode)
        if found != 0o644:
            self.failures.append(f"{when}, the game's mode is {found:o}, expected 644")

    def second_run(self, directory: str) -> None:
        self.mode_now(directory, "after run 1's first S")
        run = run_to_completion(Case("run 2", ["N"], stdin="S\n", unprivileged=True,
                                     umask=UMASK, timeout=20), directory)
        expected = as_bytes(BEGIN + SAVED + LOST)
        if (run.returncode, run.stderr, run.stdout) != (0, b"", expected):
            self.failures.append(f"run 2 ended with status {run.returncode}, standard error "
                                 f"{run.stderr[:300]!r} and "
                                 + ("its output as expected" if run.stdout == expected
                                    else describe_difference("stdout", expected, run.stdout)))
        self.mode_now(directory, "after run 2's S")

    def check(self, directory: str) -> List[str]:
        return self.failures + owned_by(NOBODY, NOBODY)(directory)

    def case(self) -> Case:
        return Case("the owner's chmod 644, a second run's save between two saves: both copies "
                    "count as the game's own", ["N"], stdin=["", "S\n", "S\n"],
                    between=[self.owner_opens_it, self.second_run],
                    stdout=BEGIN + SAVED + PROMPT + SAVED + LOST,
                    files=with_files(BLACK_TO_MOVE), prepare=self.prepare,
                    files_after=with_files(BLACK_TO_MOVE), modes_after={SAVE: 0o644},
                    check=self.check, unprivileged=True, umask=UMASK, timeout=30)


CASES = [
    *[planted_after_a_save(as_root, new_game)
      for as_root in (False, True) for new_game in (False, True)],
    TwoRuns().case(),
]
