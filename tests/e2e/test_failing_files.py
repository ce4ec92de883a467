"""Files that cannot be written or read. The program runs as user 65534, for
whom the file modes hold (root ignores them): a failed write is reported and
leaves the earlier file whole; a file that cannot be read is reported and left
as it is, and the game goes on from the start position."""

import os

from harness import Case
from texts import *

from test_parameters import search_then_lose, saved as shuttle_saved

FILES = with_files()
EOF_LOSS = eof_at_origin() + INVALID + IMPOSSIBLE + illegal(False)
GAME = game_start() + "Tour 1 " + EOF_LOSS


def unreadable(name):
    def prepare(directory):
        os.chmod(os.path.join(directory, name), 0)
    return prepare


def directory_named(name):
    def prepare(directory):
        os.mkdir(os.path.join(directory, name))
    return prepare


def read_only(**kw):
    return dict(unprivileged=True, writable=False, **kw)


# A saved game that is not the start position, so that a load shows.
AFTER_E4 = move(START_PIECES, "e2", "e4")
BLACK_TO_MOVE = savegame(AFTER_E4, State(humain=0, trait=0, tour=1))

CASES = [
    # A directory where nothing can be written.
    Case("save refused", ["B"], stdin="S\n", files=FILES,
         stdout=START + LOADED + game_start() + "Tour 1 " + PROMPT + SAVE_FAILED + EOF_LOSS
         + FAREWELL, **read_only()),
    Case("new game refused", ["B", "c"], files=with_files(BLACK_TO_MOVE),
         stdout=START + LOADED + NEW_GAME + SAVE_FAILED + GAME + FAREWELL,
         **read_only()),
    # Neither file can be created: the weights stay at their defaults and the
    # new game lives in memory only.
    Case("first start refused", ["-h"],
         stdout=START + PARAMS_CREATED + PARAMS_FAILED + SAVE_CREATED + SAVE_FAILED + HELP
         + FAREWELL, files_after={}, **read_only()),
    Case("first start refused, the game goes on", ["B"],
         stdout=START + PARAMS_CREATED + PARAMS_FAILED + SAVE_CREATED + SAVE_FAILED + GAME
         + FAREWELL, files_after={}, **read_only()),
    # The weights in force when the parameter file could not be created are
    # the defaults, which give the value 2 here.
    Case("parameter file not created, weights", ["B"], frozen=True,
         files={SAVE: shuttle_saved()},
         stdout=START + PARAMS_CREATED + PARAMS_FAILED + LOADED + search_then_lose(2),
         **read_only()),
    # A write cut short by the file-size limit leaves the earlier file whole
    # (the program must not die of the limit's signal either).
    Case("save cut short", ["N"], stdin="S\n", files=with_files(BLACK_TO_MOVE),
         file_size_limit=200,
         stdout=START + LOADED + game_start(AFTER_E4, human_white=False)
         + PROMPT + SAVE_FAILED + eof_at_origin() + INVALID + IMPOSSIBLE + illegal(True)
         + FAREWELL),
    Case("new game cut short", ["-h", "c"], files=with_files(BLACK_TO_MOVE),
         file_size_limit=200,
         stdout=START + LOADED + NEW_GAME + SAVE_FAILED + HELP + FAREWELL),
    Case("first start cut short", ["-v"], file_size_limit=10,
         stdout=START + PARAMS_CREATED + PARAMS_FAILED + SAVE_CREATED + SAVE_FAILED + VERSION
         + FAREWELL, files_after={}),
    # Entries of the files' names that are directories.
    Case("saved game name taken by a directory", ["B"], stdin="S\n",
         files={PARAMS: DEFAULT_PARAMS}, prepare=directory_named(SAVE),
         files_after={PARAMS: DEFAULT_PARAMS, SAVE: None},
         stdout=START + SAVE_UNREADABLE + game_start() + "Tour 1 " + PROMPT + SAVE_FAILED
         + EOF_LOSS + FAREWELL),
    Case("parameter file name taken by a directory", ["-h"],
         files={SAVE: NEW_SAVEGAME}, prepare=directory_named(PARAMS),
         files_after={PARAMS: None, SAVE: NEW_SAVEGAME},
         stdout=START + PARAMS_UNREADABLE + LOADED + HELP + FAREWELL),
    # Files that cannot be read.
    Case("saved game unreadable", ["B"], files=with_files(BLACK_TO_MOVE),
         prepare=unreadable(SAVE), unprivileged=True,
         stdout=START + SAVE_UNREADABLE + GAME + FAREWELL),
    Case("saved game unreadable at L", ["B"], stdin="+\nL\n", files=with_files(BLACK_TO_MOVE),
         prepare=unreadable(SAVE), unprivileged=True,
         # L keeps the game in memory as it was, the raised depth included.
         stdout=START + SAVE_UNREADABLE + game_start() + "Tour 1 " + PROMPT + deeper(4)
         + PROMPT + SAVE_UNREADABLE + game_start(profondeur=4) + EOF_LOSS + FAREWELL),
    Case("saved game unreadable, help", ["-h"], files=with_files(BLACK_TO_MOVE),
         prepare=unreadable(SAVE), unprivileged=True,
         stdout=START + SAVE_UNREADABLE + HELP + FAREWELL),
    # The weights in force stay: the default weights give the value 2.
    Case("parameter file unreadable", ["B"], frozen=True,
         files={SAVE: shuttle_saved(), PARAMS: "0\n0\n0\n0\n0\n0\n"},
         prepare=unreadable(PARAMS), unprivileged=True,
         stdout=START + PARAMS_UNREADABLE + LOADED + search_then_lose(2)),
]
