"""The rights of the copy a save makes, when the entry at the name changed
while the program waited at its prompt.

A copy is never more open than the file its game was read from: the one
loaded at start-up, or by the last L that read a file. Another user who may
write the directory can put a file of their own, open to all, at the name
while the game is in memory, or take the name's entry away; the copy the
save makes of the user's private game must stay private all the same. An L
that cannot read the name keeps the file the game came from; an L that reads
another file takes that file's rights, narrower or wider; an L that finds no
file makes a new game, limited only by the umask. The game's own file, still
at the name, counts as it is now: its owner may open it to others, or give it
to another group of theirs, while the game is played.

The program runs as user 65534 in a directory open to all users (0777, not
sticky), where user 65533 may remove and plant entries; and as root, in the
directory of a user (65533) who planted a link there to a third user's
private game and takes the link away, or puts a file of their own in its
place, before root saves. A copy root makes goes to the game's own owner
alone: in a sticky directory where another user's file has taken the name of
the user's game, it is root's own."""

import errno
import os
import stat
from typing import Callable, List, Sequence

from harness import NOBODY, Case, as_bytes
from texts import *

from test_special_entries import (PRIVATE_DIRECTORY, PRIVATE_GAME, as_user, opening_as,
                                  planted_link_to_a_private_game,
                                  the_copy_is_roots_and_private)

OTHER_USER = 65533
# A second group of the user's, whose only other member is user 65532 (in it
# as their own group).
OWN_GROUP = 65532
GROUP_MEMBER = 65532
THEIR_GROUPS = [OWN_GROUP]
# What the other user leaves at the name: its text never matters, only its
# rights, which a save must not hand to the user's game.
PLANTED = "another user's file, open to all\n"
UMASK = 0o022

AFTER_E4 = move(START_PIECES, "e2", "e4")
BLACK_TO_MOVE = savegame(AFTER_E4, State(humain=0, trait=0, tour=1))
# A second game of the user's, told from the first by its depth.
DEPTH_2 = savegame(AFTER_E4, State(profondeur=2, humain=0, trait=0, tour=1))

BEGIN = START + LOADED + game_start(AFTER_E4, human_white=False) + PROMPT
RELOADED_DEPTH_2 = LOADED + game_start(AFTER_E4, profondeur=2, human_white=False) + PROMPT
NOT_RELOADED = SAVE_UNREADABLE + game_start(AFTER_E4, human_white=False) + PROMPT
LOST = eof_at_origin() + INVALID + IMPOSSIBLE + illegal(True) + FAREWELL


def acting_as(uid: int, action: Callable[[], None], groups: Sequence[int] = ()) -> None:
    """Runs the action as the user `uid`, with the supplementary `groups` and
    no umask (the modes given are the modes made); raises when it fails."""
    status = as_user(uid, action, umask=0, groups=groups)
    if status != 0:
        raise RuntimeError(f"the action of user {uid} failed with status {status}")


def at_the_name(uid: int, put: Callable[[str], None]):
    """User `uid` removes what stands at the saved game's name and puts
    something else there (or nothing)."""
    def between(directory: str) -> None:
        name = os.path.join(directory, SAVE)

        def act():
            if stat.S_ISDIR(os.lstat(name).st_mode):
                os.rmdir(name)
            else:
                os.unlink(name)
            put(name)
        acting_as(uid, act)
    return between


def a_file(mode: int, text: str) -> Callable[[str], None]:
    def put(name: str) -> None:
        fd = os.open(name, os.O_WRONLY | os.O_CREAT | os.O_EXCL, mode)
        try:
            os.write(fd, as_bytes(text))
        finally:
            os.close(fd)
    return put


def nothing(name: str) -> None:
    pass


def nothing_done(directory: str) -> None:
    pass


def a_dangling_link(name: str) -> None:
    os.symlink("nowhere", name)


def a_pipe(name: str) -> None:
    os.mkfifo(name, 0o666)


def a_directory(name: str) -> None:
    os.mkdir(name, 0o777)


# The other user's file open to all, in place of the user's game.
SWAP_IN_AN_OPEN_FILE = at_the_name(OTHER_USER, a_file(0o666, PLANTED))


def open_directory_with_game(mode: int):
    """The user's own directory opened to all users, and their game there of
    the given mode."""
    def prepare(directory: str) -> None:
        os.chmod(directory, 0o777)
        os.chmod(os.path.join(directory, SAVE), mode)
    return prepare


def reads_as_its_mode_says(who: str, uid: int, path: str, readable: bool) -> List[str]:
    refused = opening_as(uid, path)
    if refused == (0 if readable else errno.EACCES):
        return []
    return [who + (" can read the copy" if refused == 0 else
                   f" fails to open the copy with error {refused}"
                   + (", expected to read it" if readable else ""))]


def owned_by(uid: int, gid: int):
    def check(directory: str) -> List[str]:
        copy = os.lstat(os.path.join(directory, SAVE))
        if not stat.S_ISREG(copy.st_mode):
            return ["the copy is no regular file"]
        if (copy.st_uid, copy.st_gid) != (uid, gid):
            return [f"the copy belongs to {copy.st_uid}:{copy.st_gid}, expected {uid}:{gid}"]
        return []
    return check


def the_users_copy(mode: int, group: int = NOBODY):
    """The copy is the user's, in the given group of theirs; the other user
    may open it exactly when its mode lets others read it, and a member of
    the user's second group when that is its group and its mode lets the
    group read it."""
    def check(directory: str) -> List[str]:
        failures = owned_by(NOBODY, group)(directory)
        if failures:
            return failures
        copy = os.path.join(directory, SAVE)
        failures += reads_as_its_mode_says("the other user", OTHER_USER, copy, bool(mode & 0o004))
        if group == OWN_GROUP:
            failures += reads_as_its_mode_says("a member of its group", GROUP_MEMBER, copy,
                                               bool(mode & 0o040))
        return failures
    return check


def users_case(name: str, mode: int, between: list, stdin: list, stdout: str,
               saved: str, expected: int, groups: Sequence[int] = (),
               group: int = NOBODY) -> Case:
    """The user's game of `mode`, loaded at start-up as black to move; the
    callables run at the prompt between the pieces of input; the copy left
    holds `saved` with the mode `expected`, in `group`. The user runs the
    program in the supplementary `groups`."""
    return Case(name, ["N"], stdin=stdin, between=between,
                files=with_files(BLACK_TO_MOVE), prepare=open_directory_with_game(mode),
                files_after=with_files(saved), modes_after={SAVE: expected},
                check=the_users_copy(expected, group), stdout=BEGIN + stdout + LOST,
                unprivileged=True, groups=groups, umask=UMASK, timeout=20)


def owners_change(what: str, mode: int, change: Callable[[str], None], expected: int,
                  group: int = NOBODY) -> Case:
    """The user, in both their groups, changes the rights of their own game
    at the prompt, then saves: the game's own file is still at the name, and
    its rights as they are now bound the copy, not those it was loaded
    with."""
    def between(directory: str) -> None:
        game = os.path.join(directory, SAVE)
        acting_as(NOBODY, lambda: change(game), groups=THEIR_GROUPS)
    return users_case(f"the owner's {what} while playing holds for the copy", mode, [between],
                      ["", "S\n"], SAVED, BLACK_TO_MOVE, expected, THEIR_GROUPS, group)


def failed_reload(what: str, put: Callable[[str], None],
                  before_save: Callable[[str], None] = lambda directory: None) -> Case:
    """An L that cannot read what the other user put at the name keeps the
    game in memory and the file it came from: the save after it gives no
    more than that private file."""
    return users_case(f"a reload that fails on {what} keeps the private source", 0o600,
                      [at_the_name(OTHER_USER, put), before_save], ["", "L\n", "S\n"],
                      NOT_RELOADED + SAVED, BLACK_TO_MOVE, 0o600)


def roots_case(name: str, put: Callable[[str], None]) -> Case:
    """Root, in the planter's directory, reads the third user's private game
    through the planter's link; at the prompt the planter takes the link
    away (and maybe plants another), and root saves."""
    return Case(name, ["N"], stdin=["", "S\n"], between=[at_the_name(OTHER_USER, put)],
                files={PARAMS: DEFAULT_PARAMS}, prepare=planted_link_to_a_private_game,
                files_after={PARAMS: DEFAULT_PARAMS, SAVE: BLACK_TO_MOVE,
                             PRIVATE_DIRECTORY: None},
                modes_after={SAVE: 0o600}, check=the_copy_is_roots_and_private,
                stdout=BEGIN + SAVED + LOST, root=True, umask=UMASK, timeout=20)


def sticky_directory_with_a_users_game(directory: str) -> None:
    """Root's directory open to all and sticky, like /tmp, the user's
    private game in it, and a private directory of the user's."""
    os.chmod(directory, 0o1777)
    game = os.path.join(directory, SAVE)
    os.chown(game, NOBODY, NOBODY)
    os.chmod(game, 0o600)
    private = os.path.join(directory, PRIVATE_DIRECTORY)
    os.mkdir(private, 0o700)
    os.chown(private, NOBODY, NOBODY)


def moved_away_and_replaced(directory: str) -> None:
    """The user takes their game into their private directory (the sticky
    bit lets no one else move it), and the other user puts a file of their
    own, open to read, at the free name."""
    name = os.path.join(directory, SAVE)
    acting_as(NOBODY, lambda: os.rename(name, os.path.join(directory, PRIVATE_GAME)))
    acting_as(OTHER_USER, lambda: a_file(0o644, PLANTED)(name))


def the_users_game_for_root(mode: int, group: int):
    """Root runs in the user's own directory, where the user's game of the
    given mode and group is."""
    def prepare(directory: str) -> None:
        os.chmod(directory, 0o755)
        os.chown(directory, NOBODY, NOBODY)
        game = os.path.join(directory, SAVE)
        os.chown(game, NOBODY, group)
        os.chmod(game, mode)
    return prepare


def root_saves_for_the_user(name: str, group: int, between: Callable[[str], None]) -> Case:
    """Root loads the user's 0640 game, the callable acts at the prompt, and
    root saves: the copy is still the user's, of the same mode."""
    return Case(name, ["N"], stdin=["", "S\n"], between=[between],
                files=with_files(BLACK_TO_MOVE), prepare=the_users_game_for_root(0o640, group),
                files_after=with_files(BLACK_TO_MOVE), modes_after={SAVE: 0o640},
                check=owned_by(NOBODY, group), stdout=BEGIN + SAVED + LOST, root=True,
                umask=UMASK, timeout=20)


CASES = [
    # The other user's file open to all takes the place of the user's private
    # game before S: the copy keeps the game's rights, not that file's.
    users_case("a private game stays private over another user's open file", 0o600,
               [SWAP_IN_AN_OPEN_FILE], ["", "S\n"], SAVED, BLACK_TO_MOVE, 0o600),

    # L reads the user's other game: its rights are those in force from then
    # on, narrower than the first game's...
    users_case("a reload of a private game makes the source private", 0o644,
               [at_the_name(NOBODY, a_file(0o600, DEPTH_2)), SWAP_IN_AN_OPEN_FILE],
               ["", "L\n", "S\n"], RELOADED_DEPTH_2 + SAVED, DEPTH_2, 0o600),
    # ...or wider: the last file loaded counts, not the narrowest ever seen.
    users_case("a reload of a game open to read makes the source so", 0o600,
               [at_the_name(NOBODY, a_file(0o644, DEPTH_2)), SWAP_IN_AN_OPEN_FILE],
               ["", "L\n", "S\n"], RELOADED_DEPTH_2 + SAVED, DEPTH_2, 0o644),

    # S puts a file in the place of the dangling link or of the pipe.
    failed_reload("a dangling link", a_dangling_link),
    failed_reload("a pipe", a_pipe),
    # A directory would make the save fail: the other user takes it away and
    # puts their open file in its place before S.
    failed_reload("a directory", a_directory, SWAP_IN_AN_OPEN_FILE),

    # An L that finds no file starts and saves a new game, which comes from
    # no file: it is created with 0666 less the umask, not with the private
    # game's rights. The pieces are placed afresh; the rest of the game in
    # memory stays.
    users_case("a reload that finds no file makes a new game of the umask", 0o600,
               [at_the_name(NOBODY, nothing)], ["", "L\n"],
               SAVE_CREATED + SAVED + game_start(human_white=False),
               savegame(START_PIECES, State(humain=0, trait=0, tour=1)), 0o644),

    # The planter's link gone, or become a link to nowhere, the copy of the
    # private game root read through it stays private all the same.
    roots_case("root saves a private game read through a link since removed", nothing),
    roots_case("root saves a private game read through a link since left dangling",
               a_dangling_link),
    # The planter puts a file of their own, open to read, in the link's
    # place: root's copy is root's own, of the private game's rights, and no
    # copy for the planter.
    roots_case("root saves a private game read through a link since replaced by the "
               "planter's file", a_file(0o644, PLANTED)),
    # The same without a link: in a sticky directory, the user's private
    # game that root loaded is taken away by the user, and another user's
    # file takes its name.
    Case("root saves a user's private game whose name another user took in a sticky "
         "directory", ["N"], stdin=["", "S\n"], between=[moved_away_and_replaced],
         files=with_files(BLACK_TO_MOVE), prepare=sticky_directory_with_a_users_game,
         files_after={PARAMS: DEFAULT_PARAMS, SAVE: BLACK_TO_MOVE, PRIVATE_DIRECTORY: None},
         modes_after={SAVE: 0o600}, check=the_copy_is_roots_and_private,
         stdout=BEGIN + SAVED + LOST, root=True, umask=UMASK, timeout=20),
    # A game root saves for its owner stays theirs, group included: the very
    # file it was loaded from, or another file of the same owner's put in
    # its place.
    root_saves_for_the_user("root saves a user's game for them, in their other group",
                            OWN_GROUP, nothing_done),
    root_saves_for_the_user("root saves a user's game that they replaced by another of theirs",
                            NOBODY, at_the_name(NOBODY, a_file(0o644, DEPTH_2))),

    # The owner changes the rights of their game while it is played.
    owners_change("chmod 644 of a private game", 0o600,
                  lambda game: os.chmod(game, 0o644), 0o644),
    owners_change("chmod 664 of a game its group may read", 0o640,
                  lambda game: os.chmod(game, 0o664), 0o664),
    owners_change("chgrp to another group of theirs", 0o660,
                  lambda game: os.chown(game, -1, OWN_GROUP), 0o660, OWN_GROUP),
]
