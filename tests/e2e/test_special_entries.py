"""Entries at the files' names that are not what they seem, and files that
are someone else's.

A named pipe, at the name or at the end of a link, with a process waiting in
its opening to write into it: the program must find out what stands there
without opening it, for an opening lets that writer go, to feed the program
whatever it likes or to die of SIGPIPE once the program has closed it. The
pipe is reported like a file that cannot be read, the writer goes on
waiting, and S puts a file in the place of the pipe or of the link.

A link that one user (65533) plants in a directory of their own, to a third
user's (65534) private game in that user's private directory: root, running
there, reads the game through the link, and the copy its save puts in the
link's place is no more open than that game, so that the planter cannot read
it. A group that a save cannot give the copy gets no more than others do."""

import atexit
import errno
import os
import stat
import subprocess
import sys
import time
from typing import Callable, List, Optional, Sequence

from harness import NOBODY, Case, as_bytes
from texts import *

OTHER_USER = 65533
PIPE = "tube"

EOF_LOSS = eof_at_origin() + INVALID + IMPOSSIBLE + illegal(False)
SAVED_AT_MOVE_1 = savegame(START_PIECES, State(tour=1))
AT_PROMPT = game_start() + "Tour 1 " + PROMPT
AFTER_E4 = move(START_PIECES, "e2", "e4")
BLACK_TO_MOVE = savegame(AFTER_E4, State(humain=0, trait=0, tour=1))
BLACK_SAVES = (START + LOADED + game_start(AFTER_E4, human_white=False) + PROMPT + SAVED
               + eof_at_origin() + INVALID + IMPOSSIBLE + illegal(True) + FAREWELL)

# Once its opening returns it writes a line and ends, or dies of SIGPIPE.
WRITER = ("import os, signal, sys\n"
          "signal.signal(signal.SIGPIPE, signal.SIG_DFL)\n"
          "os.write(os.open(sys.argv[1], os.O_WRONLY), b'1\\n')\n")
# Where the kernel holds an opening of a pipe until the other end comes.
OPENING = "wait_for_partner"


class WaitingWriter:
    """A named pipe, at `name` or at PIPE with `name` a link to it, and a
    process waiting in its opening to write into it. `replaced`: the run's
    save puts a file at `name`."""

    def __init__(self, name: str, through_link: bool, replaced: bool):
        self.name = name
        self.through_link = through_link
        self.replaced = replaced
        self.process = None
        self.waited_before = False

    def pipe(self, directory: str) -> str:
        return os.path.join(directory, PIPE if self.through_link else self.name)

    def waiting(self) -> bool:
        try:
            with open(f"/proc/{self.process.pid}/wchan") as f:
                return self.process.poll() is None and f.read().strip() == OPENING
        except FileNotFoundError:
            return False

    def prepare(self, directory: str) -> None:
        os.mkfifo(self.pipe(directory))
        if self.through_link:
            os.symlink(PIPE, os.path.join(directory, self.name))
        self.process = subprocess.Popen([sys.executable, "-c", WRITER, self.pipe(directory)],
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        # Killed at the end even when the run does not end in time: it would
        # wait in that opening for ever.
        atexit.register(self.stop)
        deadline = time.monotonic() + 10
        while not self.waiting() and time.monotonic() < deadline:
            time.sleep(0.001)
        self.waited_before = self.waiting()

    def check(self, directory: str) -> List[str]:
        failures = []
        if not self.waited_before:
            failures.append("the writer was not waiting in the opening of the pipe before the run")
        else:
            # A writer let go ends at once: it is given the time to.
            time.sleep(0.1)
            if self.process.poll() is not None:
                failures.append(f"the writer was let go: it ended with {self.process.returncode}")
            elif not self.waiting():
                failures.append("the writer left the opening of the pipe")
        # What the run leaves in place is left as it was.
        pipe = self.pipe(directory)
        if self.through_link or not self.replaced:
            if not (os.path.lexists(pipe) and stat.S_ISFIFO(os.lstat(pipe).st_mode)):
                failures.append(f"{os.path.basename(pipe)} is no longer a pipe")
        link = os.path.join(directory, self.name)
        if self.through_link and not self.replaced:
            if not (os.path.islink(link) and os.readlink(link) == PIPE):
                failures.append(f"{self.name} no longer leads to the pipe")
        self.stop()
        return failures

    def stop(self) -> None:
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()


# The runs around a pipe at the saved game's name: the start-up reads it, L
# reads it again, S replaces it; the start position is played all along.
SAVE_RUNS = [
    ("-h", ["-h"], "", START + SAVE_UNREADABLE + HELP + FAREWELL, None),
    ("B, S", ["B"], "S\n", START + SAVE_UNREADABLE + AT_PROMPT + SAVED + EOF_LOSS + FAREWELL,
     SAVED_AT_MOVE_1),
    ("B, L", ["B"], "L\n", START + SAVE_UNREADABLE + AT_PROMPT + SAVE_UNREADABLE + game_start()
     + EOF_LOSS + FAREWELL, None),
]
# The parameter file is read at start-up only.
PARAMS_RUNS = [
    ("-h", ["-h"], "", START + PARAMS_UNREADABLE + LOADED + HELP + FAREWELL, None),
]


def waiting_writer_cases() -> List[Case]:
    cases = []
    for name, what, other, runs in ((SAVE, "saved game", PARAMS, SAVE_RUNS),
                                    (PARAMS, "parameter file", SAVE, PARAMS_RUNS)):
        for through_link in (False, True):
            for title, args, stdin, stdout, saved in runs:
                writer = WaitingWriter(name, through_link, replaced=saved is not None)
                files = {other: DEFAULT_PARAMS if other == PARAMS else NEW_SAVEGAME}
                after = dict(files, **{name: saved})
                if through_link:
                    after[PIPE] = None
                way = "a link to a pipe" if through_link else "a pipe"
                cases.append(Case(f"{what} {way} with a waiting writer, {title}", args,
                                  stdin=stdin, stdout=stdout, files=files, files_after=after,
                                  prepare=writer.prepare, check=writer.check, timeout=10))
    return cases


# The private game of the third user, in that user's private directory in
# the planter's.
PRIVATE_DIRECTORY = "prive"
PRIVATE_GAME = os.path.join(PRIVATE_DIRECTORY, "partie")


def planted_link_to_a_private_game(directory: str) -> None:
    os.chmod(directory, 0o755)
    for name in os.listdir(directory):
        os.chown(os.path.join(directory, name), OTHER_USER, OTHER_USER)
    os.chown(directory, OTHER_USER, OTHER_USER)
    os.mkdir(os.path.join(directory, PRIVATE_DIRECTORY), 0o700)
    game = os.path.join(directory, PRIVATE_GAME)
    with open(game, "wb") as f:
        f.write(as_bytes(BLACK_TO_MOVE))
    os.chmod(game, 0o600)
    for path in (game, os.path.dirname(game)):
        os.chown(path, NOBODY, NOBODY)
    link = os.path.join(directory, SAVE)
    os.symlink(PRIVATE_GAME, link)
    os.lchown(link, OTHER_USER, OTHER_USER)


def as_user(uid: int, action: Callable[[], None], umask: Optional[int] = None,
            groups: Sequence[int] = ()) -> int:
    """Runs the action in a child process of the user `uid`, in their own
    group and the supplementary `groups`, no other; answers 0 when it held,
    the error of the system call that failed, or 1."""
    child = os.fork()
    if child == 0:
        code = 1
        try:
            os.setgroups(list(groups))
            os.setgid(uid)
            os.setuid(uid)
            if umask is not None:
                os.umask(umask)
            action()
            code = 0
        except OSError as e:
            code = e.errno or 1
        except BaseException as e:  # reported by the parent
            os.write(2, f"as user {uid}: {e!r}\n".encode())
        finally:
            os._exit(code)
    return os.waitstatus_to_exitcode(os.waitpid(child, 0)[1])


def opening_as(uid: int, path: str) -> int:
    """The error with which the user `uid` fails to open the file for
    reading, or 0 when they can."""
    return as_user(uid, lambda: os.close(os.open(path, os.O_RDONLY)))


def the_copy_is_roots_and_private(directory: str) -> List[str]:
    failures = []
    copy = os.lstat(os.path.join(directory, SAVE))
    if (copy.st_uid, copy.st_gid) != (0, 0):
        failures.append(f"the copy belongs to {copy.st_uid}:{copy.st_gid}, expected 0:0")
    # The planter's own directory is open to them: only the copy's mode
    # keeps them out.
    refused = opening_as(OTHER_USER, os.path.join(directory, SAVE))
    if refused != errno.EACCES:
        failures.append("the planter " + ("can read the copy" if refused == 0
                                          else f"fails to open the copy with error {refused}"))
    game = os.path.join(directory, PRIVATE_GAME)
    original = os.lstat(game)
    with open(game, "rb") as f:
        contents = f.read()
    if (contents != as_bytes(BLACK_TO_MOVE) or stat.S_IMODE(original.st_mode) != 0o600
            or (original.st_uid, original.st_gid) != (NOBODY, NOBODY)):
        failures.append(f"the private game was touched: mode {stat.S_IMODE(original.st_mode):o}, "
                        f"owner {original.st_uid}:{original.st_gid}, contents {contents!r}")
    return failures


def group_of_the_copy(gid: int):
    def check(directory):
        found = os.lstat(os.path.join(directory, SAVE)).st_gid
        return [] if found == gid else [f"the copy's group is {found}, expected {gid}"]
    return check


def in_a_group_not_theirs(mode: int):
    def prepare(directory: str) -> None:
        game = os.path.join(directory, SAVE)
        os.chown(game, NOBODY, OTHER_USER)
        os.chmod(game, mode)
    return prepare


CASES = waiting_writer_cases() + [
    Case("a planted link to another user's private game, read and saved by root", ["N"],
         stdin="S\n", files={PARAMS: DEFAULT_PARAMS}, prepare=planted_link_to_a_private_game,
         files_after={PARAMS: DEFAULT_PARAMS, SAVE: BLACK_TO_MOVE, PRIVATE_DIRECTORY: None},
         modes_after={SAVE: 0o600}, check=the_copy_is_roots_and_private, stdout=BLACK_SAVES,
         root=True),
    # User 65534 is no member of the group 65533 of their own file: the copy
    # is in their group, which gets what others got, read only.
    Case("a group that cannot be kept gets what others get", ["N"], stdin="S\n",
         files=with_files(BLACK_TO_MOVE), prepare=in_a_group_not_theirs(0o664),
         modes_after={SAVE: 0o644}, check=group_of_the_copy(NOBODY), stdout=BLACK_SAVES,
         unprivileged=True),
    # The copy's group and others get only what the file gave both its group
    # and its others: 0604 kept its group out, 0660 its others, and the copy
    # is its owner's alone.
    *[Case(f"a group that cannot be kept, mode {mode:o}, gives {copy:o}", ["N"], stdin="S\n",
           files=with_files(BLACK_TO_MOVE), prepare=in_a_group_not_theirs(mode),
           modes_after={SAVE: copy}, check=group_of_the_copy(NOBODY), stdout=BLACK_SAVES,
           unprivileged=True)
      for mode, copy in [(0o604, 0o600), (0o660, 0o600)]],
]
