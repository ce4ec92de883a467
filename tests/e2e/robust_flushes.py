#!/usr/bin/env python3
"""A save is reported done only once its rename is on disk.

    robust_flushes.py BINARY FLUSHING_LIBRARY

The library, loaded into every run, notes in the file "synchros" of the run's
directory each flush of a directory ("fsync dossier") and each flush of a
whole file system ("syncfs"), and makes them fail where a case asks it to:

1. a flush that fails with EIO fails the save, which is reported not done,
   though the name already holds the new file: on the first start (both
   files created), at S, and for a new game (option c);
2. a file system that cannot flush a directory by itself (EINVAL) keeps
   nothing back, and the save is done;
3. a directory that user 65534 may write but not read (mode 0300) cannot be
   opened to be flushed: its file system is, through the new file, and the
   save is done, unless that flush fails too.

Each run's output and files are compared byte for byte by the harness.

Exit status: 0 when every case passed, 1 on a failure, 77 when every case
was skipped.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from harness import Case, public_copy, run_cases  # noqa: E402
from texts import *  # noqa: E402,F403

JOURNAL = "synchros"
DIRECTORY_FLUSH = "fsync dossier\n"
FILE_SYSTEM_FLUSH = "syncfs\n"

EOF_LOSS = eof_at_origin() + INVALID + IMPOSSIBLE + illegal(False)
SAVED_AT_MOVE_1 = savegame(START_PIECES, State(tour=1))
AFTER_E4 = move(START_PIECES, "e2", "e4")
BLACK_TO_MOVE = savegame(AFTER_E4, State(humain=0, trait=0, tour=1))


def save_at_prompt(result: str) -> str:
    return (START + LOADED + game_start() + "Tour 1 " + PROMPT + result + EOF_LOSS
            + FAREWELL)


def write_only(directory: str) -> None:
    os.chmod(directory, 0o300)


def cases(library: str) -> List[Case]:
    def flushing(failure=None, **kw):
        environment = {"LD_PRELOAD": library, "MORVATH_JOURNAL_SYNCHRO": JOURNAL}
        if failure:
            environment["MORVATH_ECHEC_SYNCHRO"] = failure
        return dict(environment=environment, timeout=30, **kw)

    return [
        # The files are in place, their flush failed: the weights of the new
        # parameter file are read back all the same.
        Case("first start, the directory flushes fail", ["-h"],
             stdout=START + PARAMS_CREATED + PARAMS_FAILED + SAVE_CREATED + SAVE_FAILED + HELP
             + FAREWELL,
             files_after={PARAMS: DEFAULT_PARAMS, SAVE: NEW_SAVEGAME,
                          JOURNAL: DIRECTORY_FLUSH * 2},
             **flushing("EIO")),
        Case("S, the directory flush fails", ["B"], stdin="S\n", files=with_files(),
             stdout=save_at_prompt(SAVE_FAILED),
             files_after={PARAMS: DEFAULT_PARAMS, SAVE: SAVED_AT_MOVE_1,
                          JOURNAL: DIRECTORY_FLUSH},
             **flushing("EIO")),
        Case("new game, the directory flush fails", ["-h", "c"],
             files=with_files(BLACK_TO_MOVE),
             stdout=START + LOADED + NEW_GAME + SAVE_FAILED + HELP + FAREWELL,
             files_after={PARAMS: DEFAULT_PARAMS, SAVE: NEW_SAVEGAME,
                          JOURNAL: DIRECTORY_FLUSH},
             **flushing("EIO")),
        Case("S, a directory that cannot be flushed by itself", ["B"], stdin="S\n",
             files=with_files(), stdout=save_at_prompt(SAVED),
             files_after={PARAMS: DEFAULT_PARAMS, SAVE: SAVED_AT_MOVE_1,
                          JOURNAL: DIRECTORY_FLUSH},
             **flushing("EINVAL")),
        Case("S in a directory that cannot be read", ["B"], stdin="S\n", files=with_files(),
             prepare=write_only, stdout=save_at_prompt(SAVED),
             files_after={PARAMS: DEFAULT_PARAMS, SAVE: SAVED_AT_MOVE_1,
                          JOURNAL: FILE_SYSTEM_FLUSH},
             unprivileged=True, **flushing()),
        Case("S in a directory that cannot be read, the file system's flush fails", ["B"],
             stdin="S\n", files=with_files(), prepare=write_only,
             stdout=save_at_prompt(SAVE_FAILED),
             files_after={PARAMS: DEFAULT_PARAMS, SAVE: SAVED_AT_MOVE_1,
                          JOURNAL: FILE_SYSTEM_FLUSH},
             unprivileged=True, **flushing("EIO")),
    ]


def main() -> int:
    binary, library = (os.path.abspath(a) for a in sys.argv[1:3])
    return run_cases(binary, cases(public_copy(library)))


if __name__ == "__main__":
    sys.exit(main())
