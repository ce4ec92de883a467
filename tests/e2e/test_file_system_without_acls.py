"""Saves on a file system that keeps no extended attributes, and so no ACL.

A ramfs mounted on the game's directory answers every call on an attribute
with EOPNOTSUPP. Nothing a save does there needs one: the first start, S, S,
L and S, and a new game by c over the user's game, all save, with the bits
of the file each copy replaces.

A game read through a link at the name to the user's own file on a file
system that keeps ACLs (under /tmp): the copy that a save puts in the link's
place, on the ramfs, cannot take that file's ACL. It is saved all the same,
without one, and its group and others get no more than what every entry of
that ACL but the owner's gives (named users, named groups and the owning
group, each under the mask, and others): no one whom the ACL kept out reads
the copy.

The program runs as user 65534, who owns the ramfs's root; the ACLs name
user 65533 or group 65532. Mounting needs root: the cases are skipped
otherwise, and where no ramfs can be mounted at all."""

import errno
import os
import shutil
import stat
import subprocess
import tempfile
from typing import Callable, List, Optional, Sequence, Tuple

from harness import NOBODY, Case, as_bytes
from texts import *

from test_acl_of_copies import UMASK, described, setfacl
from test_rights_of_copies import BEGIN, BLACK_TO_MOVE, LOST, owned_by
from test_special_entries import as_user

NAMED_USER = 65533
NAMED_GROUP = 65532
ACCESS_ACL = "system.posix_acl_access"

SAVED_AT_MOVE_1 = savegame(START_PIECES, State(tour=1))
AT_THE_FIRST_PROMPT = game_start() + "Tour 1 " + PROMPT
WHITE_LOST = eof_at_origin() + INVALID + IMPOSSIBLE + illegal(False) + FAREWELL

# Who tries to read the copy, and the file the link led to: a name, the
# user, their supplementary groups (each is in the group of their own number
# too).
Reader = Tuple[str, int, Sequence[int]]
READERS: List[Reader] = [
    ("the named user", NAMED_USER, []),
    ("a member of the named group", NAMED_GROUP, []),
    ("a member of the game's group", 65531, [NOBODY]),
    ("another user", 65530, []),
]


def ramfs_refused() -> Optional[str]:
    """Why no ramfs can be mounted here, or None (not root: the harness skips
    the cases anyway)."""
    if os.geteuid() != 0:
        return None
    probe = tempfile.mkdtemp(prefix="morvath-e2e-ramfs-")
    try:
        mounted = subprocess.run(["mount", "-t", "ramfs", "none", probe], capture_output=True)
        if mounted.returncode != 0:
            return "ramfs cannot be mounted: " + mounted.stderr.decode(errors="replace").strip()
        subprocess.run(["umount", probe], check=True)
        return None
    except OSError as e:
        return f"ramfs cannot be mounted: {e}"
    finally:
        os.rmdir(probe)


def acl_of(path: str) -> Optional[bytes]:
    """The access ACL of the file, None where it has none or its file system
    keeps none."""
    try:
        return os.getxattr(path, ACCESS_ACL, follow_symlinks=False)
    except OSError as e:
        if e.errno in (errno.ENODATA, errno.EOPNOTSUPP):
            return None
        raise


def reads(uid: int, groups: Sequence[int], path: str) -> bool:
    return as_user(uid, lambda: os.close(os.open(path, os.O_RDONLY)), groups=groups) == 0


class Ramfs:
    """The case's directory with a ramfs mounted on it, owned by the user,
    holding the files the harness put there, the user's too and of 0644;
    then what
    `then` sets up (a failure there is the case's, named by its check)."""

    def __init__(self, then: Optional[Callable[[str], None]] = None):
        self.then = then
        self.failure: Optional[str] = None

    def prepare(self, directory: str) -> None:
        self.failure = None
        files = {}
        for name in os.listdir(directory):
            with open(os.path.join(directory, name), "rb") as f:
                files[name] = f.read()
        subprocess.run(["mount", "-t", "ramfs", "none", directory], check=True,
                       capture_output=True)
        for name, contents in files.items():
            path = os.path.join(directory, name)
            with open(path, "wb") as f:
                f.write(contents)
            os.chown(path, NOBODY, NOBODY)
            os.chmod(path, 0o644)
        os.chown(directory, NOBODY, NOBODY)
        os.chmod(directory, 0o755)
        if self.then:
            try:
                self.then(directory)
            except Exception as e:
                self.failure = f"the case could not be set up: {e}"

    def finish(self, directory: str) -> None:
        if os.path.ismount(directory):
            subprocess.run(["umount", directory], check=True, capture_output=True)

    def check(self, directory: str) -> List[str]:
        """The copy is the user's, and its file system holds no attribute."""
        if self.failure:
            return [self.failure]
        failures = owned_by(NOBODY, NOBODY)(directory)
        if failures:
            return failures
        try:
            os.getxattr(os.path.join(directory, SAVE), ACCESS_ACL, follow_symlinks=False)
            failures.append("the file system of the game's directory keeps ACLs")
        except OSError as e:
            if e.errno != errno.EOPNOTSUPP:
                failures.append(f"the copy's ACL cannot be read: {e}")
        return failures


def mode_of_the_game(mode: int) -> Callable[[str], None]:
    def then(directory: str) -> None:
        os.chmod(os.path.join(directory, SAVE), mode)
    return then


def ramfs_case(name: str, args: List[str], stdin: str, stdout: str, files: dict,
               saved: str, mode: int, then: Optional[Callable[[str], None]] = None) -> Case:
    ramfs = Ramfs(then)
    return Case(name, args, stdin=stdin, stdout=stdout, files=files,
                files_after=with_files(saved), modes_after={SAVE: mode, PARAMS: 0o644},
                prepare=ramfs.prepare, check=ramfs.check, finish=ramfs.finish,
                unprivileged=True, umask=UMASK, timeout=20)


class LinkToAGameWithAnAcl:
    """The user's game of `mode` with the ACL `entries`, in a directory of
    theirs under /tmp (a file system that keeps ACLs), and at the name in the
    ramfs a link to it; the user's copy in the link's place must have `copy`
    as its mode and let no reader in whom that game kept out."""

    def __init__(self, mode: int, entries: str, copy: int):
        self.mode = mode
        self.entries = entries
        self.copy = copy
        self.ramfs = Ramfs(self.set_up)
        self.elsewhere: Optional[str] = None
        self.acl: Optional[bytes] = None

    def game(self) -> str:
        return os.path.join(self.elsewhere, "partie")

    def set_up(self, directory: str) -> None:
        self.elsewhere = tempfile.mkdtemp(prefix="morvath-e2e-acl-", dir="/tmp")
        os.chmod(self.elsewhere, 0o755)
        os.chown(self.elsewhere, NOBODY, NOBODY)
        with open(self.game(), "wb") as f:
            f.write(as_bytes(BLACK_TO_MOVE))
        os.chown(self.game(), NOBODY, NOBODY)
        os.chmod(self.game(), self.mode)
        if shutil.which("setfacl") is None:
            raise RuntimeError("setfacl is not installed (Debian package acl)")
        setfacl("-m", self.entries, self.game())
        self.acl = acl_of(self.game())
        if self.acl is None:
            raise RuntimeError(f"{self.game()} keeps no ACL")
        link = os.path.join(directory, SAVE)
        os.symlink(self.game(), link)
        os.lchown(link, NOBODY, NOBODY)

    def check(self, directory: str) -> List[str]:
        failures = self.ramfs.check(directory)
        if failures:
            return failures
        copy = os.path.join(directory, SAVE)
        game = os.lstat(self.game())
        with open(self.game(), "rb") as f:
            text = f.read()
        if (text != as_bytes(BLACK_TO_MOVE) or stat.S_IMODE(game.st_mode) != self.mode
                or acl_of(self.game()) != self.acl):
            failures.append(f"the game the link led to was touched: mode "
                            f"{stat.S_IMODE(game.st_mode):o}, ACL "
                            f"{described(acl_of(self.game()))}, text {text!r}")
        for who, uid, groups in READERS:
            if reads(uid, groups, copy) and not reads(uid, groups, self.game()):
                failures.append(f"{who} reads the copy, whom the game's ACL "
                                f"({described(self.acl)}) kept out")
        return failures

    def finish(self, directory: str) -> None:
        try:
            self.ramfs.finish(directory)
        finally:
            if self.elsewhere:
                shutil.rmtree(self.elsewhere, ignore_errors=True)

    def case(self) -> Case:
        return Case(f"S through a link to a game of {self.mode:o} with {self.entries} "
                    f"elsewhere gives a copy of {self.copy:o}", ["N"], stdin="S\n",
                    stdout=BEGIN + SAVED + LOST, files={PARAMS: DEFAULT_PARAMS},
                    files_after=with_files(BLACK_TO_MOVE), modes_after={SAVE: self.copy},
                    prepare=self.ramfs.prepare, check=self.check, finish=self.finish,
                    unprivileged=True, umask=UMASK, timeout=20)


CASES = [
    ramfs_case("first start, S, S, L and S without extended attributes", ["B"],
               "S\nS\nL\nS\n",
               START + FIRST_START + AT_THE_FIRST_PROMPT + SAVED + PROMPT + SAVED + PROMPT
               + LOADED + game_start() + PROMPT + SAVED + WHITE_LOST, {}, NEW_SAVEGAME, 0o644),
    # The new game, and the save after it, keep the bits of the user's game.
    ramfs_case("a new game by c, then S, without extended attributes", ["B", "c"], "S\n",
               START + LOADED + NEW_GAME + SAVED + AT_THE_FIRST_PROMPT + SAVED + WHITE_LOST,
               with_files(BLACK_TO_MOVE), SAVED_AT_MOVE_1, 0o640, mode_of_the_game(0o640)),
    *[LinkToAGameWithAnAcl(mode, entries, copy).case() for mode, entries, copy in [
        # The owning group, and others, get nothing: the copy is the
        # owner's alone, though the named user could read the game.
        (0o640, f"u:{NAMED_USER}:r", 0o600),
        # The named user is shut out of a game its bits open to all.
        (0o644, f"u:{NAMED_USER}:---", 0o600),
        # Every entry reads, none writes: the copy loses nothing.
        (0o644, f"u:{NAMED_USER}:r", 0o644),
        # The owning group may write, the named group only read: the copy's
        # group reads alone.
        (0o664, f"g:{NAMED_GROUP}:r", 0o644),
    ]],
]

_refused = ramfs_refused()
if _refused:
    print(f"SKIP every case: {_refused}")
    CASES = []
