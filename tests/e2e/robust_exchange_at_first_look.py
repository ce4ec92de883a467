#!/usr/bin/env python3
"""The file at the saved game's name exchanged right after a save looked at
it.

    robust_exchange_at_first_look.py BINARY HOLDING_LIBRARY

The user (65534) shut another user (65533) out of their game by an ACL
(0644, u:65533:---), in a directory that both may write. The library, loaded
into the run, holds the save of S once it has taken its first look at the
name; meanwhile the other user exchanges (renameat2 with RENAME_EXCHANGE)
the game with a file of their own, 0666 and without an ACL, then lets the
save go on. Whatever the save makes of the name from then on, the copy must
have one file's rights, never a mix of the two: here the game's own, its
bits with its ACL, so that the other user still cannot read it. A save that
took the game's bits from its first look and the ACL, or the lack of one,
from the file exchanged in later would hand the game to them.

Each run's output and files are compared byte for byte by the harness.

Exit status: 0 when every case passed, 1 on a failure, 77 when every case
was skipped (not root).
"""

import ctypes
import os
import shutil
import signal
import stat
import sys
import tempfile
import time
from typing import Dict, List, Optional

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from harness import NOBODY, Case, public_copy, run_cases  # noqa: E402
from texts import *  # noqa: E402,F403

from test_acl_of_copies import access_acl, described, setfacl  # noqa: E402
from test_rights_of_copies import (BEGIN, BLACK_TO_MOVE, LOST, PLANTED, a_file,  # noqa: E402
                                   acting_as, reads_as_its_mode_says)

OTHER_USER = 65533
# The other user's file, in the same directory: renameat2 exchanges two
# entries of one file system only.
THEIRS = "their_file"
UMASK = 0o022
# How long the other user waits for the save to be held; the library holds
# it for 30 s at most.
TIMEOUT = 20.0
AT_FDCWD = -100
RENAME_EXCHANGE = 2
EXCHANGED = b"exchanged"


def exchange(first: str, second: str) -> None:
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.renameat2(AT_FDCWD, first.encode(), AT_FDCWD, second.encode(),
                      RENAME_EXCHANGE) != 0:
        error = ctypes.get_errno()
        raise OSError(error, os.strerror(error))


class ExchangeAfterTheFirstLook:
    """Sets the game and the other user's file up, and starts the other user,
    who waits for the save to be held, exchanges the two entries and lets it
    go; tells what they did and what the copy is."""

    def __init__(self, library: str):
        self.environment: Dict[str, str] = {"LD_PRELOAD": library}
        self.marks: Optional[str] = None
        self.child: Optional[int] = None
        self.report: Optional[int] = None
        self.acl: Optional[bytes] = None

    def prepare(self, directory: str) -> None:
        os.chmod(directory, 0o777)
        game = os.path.join(directory, SAVE)
        os.chmod(game, 0o644)
        setfacl("-m", f"u:{OTHER_USER}:---", game)
        self.acl = access_acl(game)
        acting_as(OTHER_USER, lambda: a_file(0o666, PLANTED)(os.path.join(directory, THEIRS)))
        # Both the program and the other user write their mark here.
        self.marks = tempfile.mkdtemp(prefix="morvath-e2e-marks-")
        os.chmod(self.marks, 0o777)
        go = os.path.join(self.marks, "go")
        self.environment["MORVATH_RETENUE_REGARD"] = go
        reading, writing = os.pipe()
        self.child = os.fork()
        if self.child == 0:
            os.close(reading)
            self.other_user(directory, go, writing)
        os.close(writing)
        self.report = reading

    @staticmethod
    def other_user(directory: str, go: str, report: int) -> None:
        """The other user's part, in the child process; never returns."""
        message = b"the save was never held at its first look"
        try:
            os.setgroups([])
            os.setgid(OTHER_USER)
            os.setuid(OTHER_USER)
            deadline = time.monotonic() + TIMEOUT
            while not os.path.exists(go + ".tenue") and time.monotonic() < deadline:
                time.sleep(0.002)
            if os.path.exists(go + ".tenue"):
                try:
                    exchange(os.path.join(directory, SAVE), os.path.join(directory, THEIRS))
                    message = EXCHANGED
                except OSError as e:
                    message = f"the exchange failed: {e}".encode()
                with open(go, "w"):
                    pass
        except BaseException as e:  # reported by the check
            message = f"the other user failed: {e!r}".encode()
        finally:
            os.write(report, message)
            os._exit(0)

    def what_they_did(self) -> str:
        """Waits a little for the other user to end (the run is over), stops
        them otherwise; answers their report."""
        deadline = time.monotonic() + 2
        while os.waitpid(self.child, os.WNOHANG) == (0, 0):
            if time.monotonic() >= deadline:
                os.kill(self.child, signal.SIGKILL)
                os.waitpid(self.child, 0)
                self.child = None
                return ("the save was never held at its first look: the other user was still "
                        "waiting for it when the run ended")
            time.sleep(0.01)
        self.child = None
        return os.read(self.report, 4096).decode(errors="replace")

    def check(self, directory: str) -> List[str]:
        report = self.what_they_did()
        if report != EXCHANGED.decode():
            return [report]
        failures = []
        for name, what in ((SAVE, "the copy"), (THEIRS, "the game, exchanged away,")):
            path = os.path.join(directory, name)
            found = os.lstat(path)
            if (found.st_uid, found.st_gid) != (NOBODY, NOBODY):
                failures.append(f"{what} belongs to {found.st_uid}:{found.st_gid}, expected "
                                f"{NOBODY}:{NOBODY}")
            if stat.S_IMODE(found.st_mode) != 0o644 or access_acl(path) != self.acl:
                failures.append(f"{what} has the mode {stat.S_IMODE(found.st_mode):o} and "
                                f"{described(access_acl(path))}, expected the game's: 644 and "
                                f"{described(self.acl)}")
        failures += reads_as_its_mode_says("the other user", OTHER_USER,
                                           os.path.join(directory, SAVE), False)
        return failures

    def finish(self, directory: str) -> None:
        if self.child is not None:
            os.kill(self.child, signal.SIGKILL)
            os.waitpid(self.child, 0)
            self.child = None
        if self.report is not None:
            os.close(self.report)
            self.report = None
        if self.marks:
            shutil.rmtree(self.marks, ignore_errors=True)


def cases(library: str) -> List[Case]:
    exchanged = ExchangeAfterTheFirstLook(library)
    return [
        Case("a game exchanged for another user's open file after the save's first look "
             "keeps its own rights", ["N"], stdin="S\n", stdout=BEGIN + SAVED + LOST,
             files=with_files(BLACK_TO_MOVE),
             files_after=dict(with_files(BLACK_TO_MOVE), **{THEIRS: BLACK_TO_MOVE}),
             modes_after={SAVE: 0o644}, prepare=exchanged.prepare, check=exchanged.check,
             finish=exchanged.finish, environment=exchanged.environment, unprivileged=True,
             umask=UMASK, timeout=40),
    ]


def main() -> int:
    binary, library = (os.path.abspath(a) for a in sys.argv[1:3])
    return run_cases(binary, cases(public_copy(library)))


if __name__ == "__main__":
    sys.exit(main())
