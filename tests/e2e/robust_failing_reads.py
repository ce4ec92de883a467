#!/usr/bin/env python3
"""Files whose reading fails on the way.

    robust_failing_reads.py BINARY FAILING_LIBRARY

The library, loaded into every run, makes the reads of the files a case
names fail with EIO, as a failing disk does: at the first byte, or once some
bytes of the file have been served. That is a read error, never the end of
the file, wherever it comes:

1. the file is reported as unreadable, nothing of it is used, and it is left
   as it is: the game starts from the start position (after L, the game in
   memory goes on), the weights stay those in force;
2. a failure part of the way, in the first blocks, past the reader's first
   buffer, or at the last byte, is the same: what was read before it is not
   loaded either;
3. a failure after the last line end is never met, since nothing past the
   last value is read: the file is used as ever.

Each run's output and files are compared byte for byte by the harness.

Exit status: 0 when every case passed, 1 on a failure.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from harness import Case, public_copy, run_cases  # noqa: E402
from texts import *  # noqa: E402,F403

from test_parameters import search_then_lose, saved as shuttle_saved  # noqa: E402

EOF_LOSS = eof_at_origin() + INVALID + IMPOSSIBLE + illegal(False)
GAME = game_start() + "Tour 1 " + EOF_LOSS

# What would show if anything of the files were used: a game that has moved
# on, with black to move and the human on black, and weights that give the
# machine's move the value 14 where the defaults give 2.
AFTER_E4 = move(START_PIECES, "e2", "e4")
BLACK_TO_MOVE = savegame(AFTER_E4, State(humain=0, trait=0, tour=1))
OTHER_WEIGHTS = "1\n2\n3\n4\n5\n6\n"
# The same game longer than the reader's buffer of 4096 bytes: white space
# after the count of pieces (any white space separates the values).
LONG_GAME = BLACK_TO_MOVE.replace("\n", "\n" + " " * 5000, 1)
# The blocks begin right after the padding.
IN_THE_BLOCKS = len("32\n") + 5000 + 40
# Every value read but the last one's line end.
LAST_BYTE = len(BLACK_TO_MOVE) - 1


def failing(*reads: str) -> dict:
    """The names whose reads fail, each as NAME or NAME@BYTES; the library
    is added to the environment once its path is known."""
    return dict(environment={"MORVATH_ECHEC_LECTURE": ":".join(reads)}, timeout=30)


def saved_game_failing(title: str, at: str, save: str = BLACK_TO_MOVE) -> Case:
    return Case(f"saved game failing to read{title}", ["B"], files=with_files(save),
                stdout=START + SAVE_UNREADABLE + GAME + FAREWELL, **failing(at))


def failing_at_l(title: str, at: str) -> Case:
    """L meets the same error: the game in memory stays, the raised depth
    included."""
    return Case(f"saved game failing to read at L{title}", ["B"], stdin="+\nL\n",
                files=with_files(BLACK_TO_MOVE),
                stdout=START + SAVE_UNREADABLE + game_start() + "Tour 1 " + PROMPT + deeper(4)
                + PROMPT + SAVE_UNREADABLE + game_start(profondeur=4) + EOF_LOSS + FAREWELL,
                **failing(at))


def parameters_failing(title: str, at: str) -> Case:
    """The weights in force, the defaults, give the value 2 here; the file's
    would give 14, zero weights 0."""
    return Case(f"parameter file failing to read{title}", ["B"], frozen=True,
                files={SAVE: shuttle_saved(), PARAMS: OTHER_WEIGHTS},
                stdout=START + PARAMS_UNREADABLE + LOADED + search_then_lose(2), **failing(at))


CASES = [
    saved_game_failing("", SAVE),
    failing_at_l("", SAVE),
    # What S then saves is the game played, from the start position.
    Case("saved game failing to read, then S", ["B"], stdin="S\n",
         files=with_files(BLACK_TO_MOVE),
         files_after={PARAMS: DEFAULT_PARAMS, SAVE: savegame(START_PIECES, State(tour=1))},
         stdout=START + SAVE_UNREADABLE + game_start() + "Tour 1 " + PROMPT + SAVED + EOF_LOSS
         + FAREWELL, **failing(SAVE)),
    parameters_failing("", PARAMS),
    Case("both files failing to read", ["-h"], files=with_files(BLACK_TO_MOVE, OTHER_WEIGHTS),
         stdout=START + PARAMS_UNREADABLE + SAVE_UNREADABLE + HELP + FAREWELL,
         **failing(SAVE, PARAMS)),

    # Failing on the way: in the first blocks, at the very last byte (at start-up
    # and again at L), past the first buffer of a long file.
    saved_game_failing(" at byte 100", f"{SAVE}@100"),
    failing_at_l(" at its last byte", f"{SAVE}@{LAST_BYTE}"),
    saved_game_failing(" past the first buffer", f"{SAVE}@{IN_THE_BLOCKS}", save=LONG_GAME),
    parameters_failing(" at byte 5", f"{PARAMS}@5"),
    parameters_failing(" at its last byte", f"{PARAMS}@{len(OTHER_WEIGHTS) - 1}"),

    # Never met, right after the last line end: nothing past the last value
    # is read, and the files are read whole, the long one across its buffers.
    Case("a failure after the end of the saved game is never met", ["N"],
         files=with_files(LONG_GAME),
         stdout=START + LOADED + game_start(AFTER_E4, human_white=False) + eof_at_origin()
         + INVALID + IMPOSSIBLE + illegal(True) + FAREWELL,
         **failing(f"{SAVE}@{len(LONG_GAME)}")),
    Case("a failure after the end of the parameter file is never met", ["B"], frozen=True,
         files={SAVE: shuttle_saved(), PARAMS: OTHER_WEIGHTS},
         stdout=START + LOADED + search_then_lose(14),
         **failing(f"{PARAMS}@{len(OTHER_WEIGHTS)}")),
]


def main() -> int:
    binary, library = (os.path.abspath(a) for a in sys.argv[1:3])
    library = public_copy(library)
    for case in CASES:
        case.environment["LD_PRELOAD"] = library
    return run_cases(binary, CASES)


if __name__ == "__main__":
    sys.exit(main())
