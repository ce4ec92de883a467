"""The access ACL of the copy a save makes.

A save replaces the game with a new file. Where that copy takes the rights
of the file at the name (the game came from it, or from no file), it takes
that file's access ACL as it is: a user the owner let in (65533) still reads
it, and one the owner shut out, by a named entry or by an owning group that
gets nothing, stays out. An ACL that the directory hands down to every new
file (a default ACL) is never kept on a file that replaces one without it:
the user it names gets no way into a game its owner never opened to them.
The game a team shares through such a directory, made by the program at its
first start, inherits that ACL and keeps it over every save. And a copy
whose rights are bounded by a file another user swapped in carries no ACL at
all, and no more than what the loaded file's ACL gave everyone it names.

The program runs as user 65534, in its own group only, in a directory it may
write; user 65533 is the one the ACLs name, user 65532 a member of the
game's group whom no entry names."""

import errno
import os
import shutil
import stat
import struct
import subprocess
from typing import Callable, Dict, List, Optional, Sequence, Tuple

from harness import NOBODY, Case
from texts import *

from test_rights_of_copies import PLANTED, a_file, at_the_name
from test_special_entries import as_user

NAMED_USER = 65533
GROUP_MEMBER = 65532
UMASK = 0o022
ACCESS_ACL = "system.posix_acl_access"

AFTER_E4 = move(START_PIECES, "e2", "e4")
BLACK_TO_MOVE = savegame(AFTER_E4, State(humain=0, trait=0, tour=1))
SAVED_AT_MOVE_1 = savegame(START_PIECES, State(tour=1))

AT_BLACKS_PROMPT = game_start(AFTER_E4, human_white=False) + PROMPT
BEGIN = START + LOADED + AT_BLACKS_PROMPT
LOST = eof_at_origin() + INVALID + IMPOSSIBLE + illegal(True) + FAREWELL
FIRST_START_AT_PROMPT = START + FIRST_START + game_start() + "Tour 1 " + PROMPT
WHITE_LOST = eof_at_origin() + INVALID + IMPOSSIBLE + illegal(False) + FAREWELL

# Who tries to open the copy, and how: a name, the user, their groups, the
# flags of the opening.
Opener = Tuple[str, int, Sequence[int], int]
NAMED_READER = ("the named user", NAMED_USER, [], os.O_RDONLY)
NAMED_WRITER = ("the named user, to read and write", NAMED_USER, [], os.O_RDWR)
UNNAMED_MEMBER = ("a member of the game's group", GROUP_MEMBER, [NOBODY], os.O_RDONLY)
ANOTHER_USER = ("another user", GROUP_MEMBER, [], os.O_RDONLY)


# --- ACLs as the kernel keeps them -----------------------------------------

TAGS = {0x01: "user", 0x02: "user", 0x04: "group", 0x08: "group", 0x10: "mask",
        0x20: "other"}
NAMED_TAGS = (0x02, 0x08)


def access_acl(path: str) -> Optional[bytes]:
    """The file's access ACL as the kernel hands it out, None where it has
    none (only its mode)."""
    try:
        return os.getxattr(path, ACCESS_ACL, follow_symlinks=False)
    except OSError as e:
        if e.errno == errno.ENODATA:
            return None
        raise


def described(acl: Optional[bytes]) -> str:
    """The ACL's entries written as getfacl writes them, on one line."""
    if acl is None:
        return "no ACL"
    entries = []
    for offset in range(4, len(acl) - 7, 8):
        tag, perm, uid = struct.unpack_from("<HHI", acl, offset)
        qualifier = str(uid) if tag in NAMED_TAGS else ""
        bits = "".join(letter if perm & bit else "-"
                       for letter, bit in (("r", 4), ("w", 2), ("x", 1)))
        entries.append(f"{TAGS.get(tag, hex(tag))}:{qualifier}:{bits}")
    return ",".join(entries)


class Acls:
    """What a case does with ACLs before the run, and what it saw of the
    game's ACL: before the run, and at the prompt.

    A machine without setfacl, or whose file system keeps no ACL, cannot show
    any of this: its cases fail, naming the cause, rather than pass without
    having looked (the harness skips them anyway when not root)."""

    def __init__(self, prepare: Callable[[str], None]):
        self.prepare_acls = prepare
        self.failure: Optional[str] = None
        self.seen: Dict[str, Optional[bytes]] = {}

    def prepare(self, directory: str) -> None:
        self.failure = None
        self.seen = {}
        if shutil.which("setfacl") is None:
            self.failure = "setfacl is not installed (Debian package acl)"
            return
        try:
            self.prepare_acls(directory)
        except Exception as e:
            self.failure = f"the ACLs could not be set: {e}"
            return
        if os.path.lexists(os.path.join(directory, SAVE)):
            self.note(BEFORE)(directory)

    def note(self, when: str) -> Callable[[str], None]:
        """Notes the game's access ACL as it stands now."""
        def note(directory: str) -> None:
            self.seen[when] = access_acl(os.path.join(directory, SAVE))
        return note


BEFORE = "before the run"
AT_THE_PROMPT = "at the prompt"


def setfacl(*arguments: str) -> None:
    result = subprocess.run(["setfacl", *arguments], capture_output=True)
    if result.returncode != 0:
        raise RuntimeError(f"setfacl {' '.join(arguments)} failed: "
                           + result.stderr.decode(errors="replace").strip())


def game_of(mode: int, entries: str, directory_mode: Optional[int] = None):
    """The game made of the mode, then given the ACL entries; the directory
    made of its own mode."""
    def prepare(directory: str) -> None:
        if directory_mode is not None:
            os.chmod(directory, directory_mode)
        game = os.path.join(directory, SAVE)
        os.chmod(game, mode)
        setfacl("-m", entries, game)
    return prepare


def handing_down(entries: str, game_mode: Optional[int] = None):
    """The directory gives every new file in it the ACL entries; the game
    there, if any, is made of the mode, with no ACL."""
    def prepare(directory: str) -> None:
        setfacl("-d", "-m", entries, directory)
        if game_mode is not None:
            game = os.path.join(directory, SAVE)
            setfacl("-b", game)
            os.chmod(game, game_mode)
    return prepare


def opening_as_member(uid: int, groups: Sequence[int], path: str, flags: int) -> int:
    """The error with which the user `uid`, in their own group and the
    groups given, fails to open the file with the flags; 0 when they can."""
    return as_user(uid, lambda: os.close(os.open(path, flags)), groups=groups)


def the_copy(acls: Acls, acl: Optional[str], opens: Sequence[Opener],
             refused: Sequence[Opener]):
    """The copy is the user's, in their group, with exactly the access ACL
    the game had when `acl` says (None: no ACL at all); the openers of
    `opens` open it, those of `refused` are refused with EACCES."""
    def check(directory: str) -> List[str]:
        if acls.failure:
            return [acls.failure]
        game = os.path.join(directory, SAVE)
        copy = os.lstat(game)
        if not stat.S_ISREG(copy.st_mode):
            return ["the copy is no regular file"]
        failures = []
        if (copy.st_uid, copy.st_gid) != (NOBODY, NOBODY):
            failures.append(f"the copy belongs to {copy.st_uid}:{copy.st_gid}, "
                            f"expected {NOBODY}:{NOBODY}")
        found = access_acl(game)
        expected = None if acl is None else acls.seen[acl]
        if acl is not None and expected is None:
            failures.append(f"the game had no ACL {acl}")
        if found != expected:
            failures.append(f"the copy's access ACL is {described(found)}, expected "
                            + ("none" if acl is None
                               else f"the one {acl}: {described(expected)}"))
        for wanted, openers in ((0, opens), (errno.EACCES, refused)):
            for who, uid, groups, flags in openers:
                error = opening_as_member(uid, groups, game, flags)
                if error != wanted:
                    failures.append(f"{who} " + (
                        "opens the copy, expected EACCES" if error == 0 else
                        f"fails to open the copy with error {error}"
                        + (", expected to open it" if wanted == 0 else ", expected EACCES")))
        return failures
    return check


def acl_case(name: str, prepare: Callable[[str], None], mode: int, acl: Optional[str],
             opens: Sequence[Opener], refused: Sequence[Opener], stdin="S\n",
             stdout: str = BEGIN + SAVED + LOST, args=("N",), files=None,
             saved: str = BLACK_TO_MOVE, between=None) -> Case:
    """A run as user 65534, the game loaded at start-up as black to move
    unless said otherwise, with the ACLs `prepare` sets; the copy left holds
    `saved`, of the mode, with the ACL the game had when `acl` says. A
    callable of `between` that is None notes the game's ACL at the prompt."""
    acls = Acls(prepare)
    between = [acls.note(AT_THE_PROMPT) if act is None else act for act in between or []]
    return Case(name, list(args), stdin=stdin, between=between,
                files=with_files(BLACK_TO_MOVE) if files is None else files,
                prepare=acls.prepare, files_after=with_files(saved),
                modes_after={SAVE: mode}, check=the_copy(acls, acl, opens, refused),
                stdout=stdout, unprivileged=True, umask=UMASK, timeout=20)


LET_IN = game_of(0o600, f"u:{NAMED_USER}:r")
TEAM = f"u:{NAMED_USER}:rw"
NOTE_AT_THE_PROMPT = None

CASES = [
    # The owner let one user read their private game (-rw-r-----+, the
    # owning group gets nothing): the copy keeps it so, for the named user
    # and against the group.
    acl_case("a game one user may read keeps its ACL", LET_IN, 0o640, BEFORE,
             [NAMED_READER], [UNNAMED_MEMBER]),
    # A copy of a copy, and the game read back from it, are the same.
    acl_case("a game one user may read keeps its ACL over saves and a reload", LET_IN,
             0o640, BEFORE, [NAMED_READER], [UNNAMED_MEMBER], stdin="S\nS\nL\nS\n",
             stdout=BEGIN + SAVED + PROMPT + SAVED + PROMPT + LOADED + AT_BLACKS_PROMPT
             + SAVED + LOST),
    # The owner shut one user out of a game open to all to read.
    acl_case("a game one user is shut out of keeps its ACL",
             game_of(0o644, f"u:{NAMED_USER}:---"), 0o644, BEFORE,
             [ANOTHER_USER, UNNAMED_MEMBER], [NAMED_READER]),
    # The directory would give every new file to the named user: the copy of
    # a game without an ACL takes the game's rights, not the directory's.
    acl_case("a game without an ACL takes none from its directory",
             handing_down(TEAM, game_mode=0o640), 0o640, None, [UNNAMED_MEMBER],
             [NAMED_READER]),
    # The team's directory hands the named user every new file to read and
    # write, the game made at the first start among them; it stays theirs
    # after a save, and after a reload and a save.
    acl_case("a team's game made at the first start keeps the ACL it inherited",
             handing_down(TEAM), 0o664, AT_THE_PROMPT, [NAMED_WRITER], [], stdin=["", "S\n"],
             between=[NOTE_AT_THE_PROMPT], args=("B",), files={},
             stdout=FIRST_START_AT_PROMPT + SAVED + WHITE_LOST, saved=SAVED_AT_MOVE_1),
    acl_case("a team's game made at the first start keeps its ACL once reloaded",
             handing_down(TEAM), 0o664, AT_THE_PROMPT, [NAMED_WRITER], [],
             stdin=["", "L\nS\n"], between=[NOTE_AT_THE_PROMPT], args=("B",), files={},
             stdout=FIRST_START_AT_PROMPT + LOADED + game_start() + PROMPT + SAVED
             + WHITE_LOST, saved=NEW_SAVEGAME),
    # The named user takes the game away from the open directory and puts a
    # file of their own, open to all, at its name: the copy carries no ACL,
    # and its group and others get only what every entry of the loaded
    # game's ACL gave, which is nothing.
    *[acl_case(f"a game of {mode:o} with {entries} swapped by the named user is saved "
               "without an ACL", game_of(mode, entries, directory_mode=0o777), 0o600, None,
               [], [NAMED_READER, UNNAMED_MEMBER], stdin=["", "S\n"],
               between=[at_the_name(NAMED_USER, a_file(0o666, PLANTED))])
      for mode, entries in [(0o600, f"u:{NAMED_USER}:r"),
                            # Its bits let the group and others read, but
                            # not everyone: the named user is shut out, and
                            # the copy without an ACL must not let them in.
                            (0o644, f"u:{NAMED_USER}:---")]],
]
