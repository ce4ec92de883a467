"""Files whose reading fails on the way. A link to the process's own memory
(/proc/self/mem) opens as a plain file, and its first read fails with EIO,
since address 0 is never mapped: that is a read error, not an empty file. The
file is reported as unreadable, nothing of it is used, and it is left as it
is: the game starts from the start position, the weights stay the defaults."""

import os

from harness import Case
from texts import *

from test_parameters import search_then_lose, saved as shuttle_saved

EOF_LOSS = eof_at_origin() + INVALID + IMPOSSIBLE + illegal(False)
GAME = game_start() + "Tour 1 " + EOF_LOSS
MEMORY = "/proc/self/mem"


def memory_at(*names):
    def prepare(directory):
        for name in names:
            os.symlink(MEMORY, os.path.join(directory, name))
    return prepare


CASES = [
    Case("saved game failing to read", ["B"], files={PARAMS: DEFAULT_PARAMS},
         prepare=memory_at(SAVE), files_after={PARAMS: DEFAULT_PARAMS, SAVE: None},
         stdout=START + SAVE_UNREADABLE + GAME + FAREWELL),
    # L meets the same error: the game in memory stays, the raised depth
    # included.
    Case("saved game failing to read at L", ["B"], stdin="+\nL\n",
         files={PARAMS: DEFAULT_PARAMS}, prepare=memory_at(SAVE),
         files_after={PARAMS: DEFAULT_PARAMS, SAVE: None},
         stdout=START + SAVE_UNREADABLE + game_start() + "Tour 1 " + PROMPT + deeper(4)
         + PROMPT + SAVE_UNREADABLE + game_start(profondeur=4) + EOF_LOSS + FAREWELL),
    # What S then saves is the game played, from the start position.
    Case("saved game failing to read, then S", ["B"], stdin="S\n",
         files={PARAMS: DEFAULT_PARAMS}, prepare=memory_at(SAVE),
         files_after={PARAMS: DEFAULT_PARAMS, SAVE: savegame(START_PIECES, State(tour=1))},
         stdout=START + SAVE_UNREADABLE + game_start() + "Tour 1 " + PROMPT + SAVED + EOF_LOSS
         + FAREWELL),
    # The default weights give the value 2 here; zero weights would give 0.
    Case("parameter file failing to read", ["B"], frozen=True,
         files={SAVE: shuttle_saved()}, prepare=memory_at(PARAMS),
         files_after={SAVE: shuttle_saved(), PARAMS: None},
         stdout=START + PARAMS_UNREADABLE + LOADED + search_then_lose(2)),
    Case("both files failing to read", ["-h"], prepare=memory_at(SAVE, PARAMS),
         files_after={SAVE: None, PARAMS: None},
         stdout=START + PARAMS_UNREADABLE + SAVE_UNREADABLE + HELP + FAREWELL),
]
