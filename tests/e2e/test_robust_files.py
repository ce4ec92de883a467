"""Entries of the files' names that are no plain files, and stale entries of
the temporary names the writers use. A named pipe is not read (opening it
would wait for a writer for ever): it is reported like a file that cannot be
read. A save goes through a temporary file renamed over the target; an entry
already there under the temporary name, a link to the other file say, is
replaced, never written through."""

import os

from harness import Case
from texts import *

EOF_LOSS = eof_at_origin() + INVALID + IMPOSSIBLE + illegal(False)
# What S writes during the human's first white half-move from the start.
SAVED_AT_MOVE_1 = savegame(START_PIECES, State(tour=1))
SAVE_AT_PROMPT = game_start() + "Tour 1 " + PROMPT + SAVED + EOF_LOSS + FAREWELL

AFTER_E4 = move(START_PIECES, "e2", "e4")
BLACK_TO_MOVE = savegame(AFTER_E4, State(humain=0, trait=0, tour=1))


def pipe_named(name):
    def prepare(directory):
        os.mkfifo(os.path.join(directory, name))
    return prepare


def temporary_of(name):
    return name + ".tmp"


def symlink(name, target):
    def prepare(directory):
        os.symlink(target, os.path.join(directory, name))
    return prepare


def hard_link(name, target):
    def prepare(directory):
        os.link(os.path.join(directory, target), os.path.join(directory, name))
    return prepare


CASES = [
    Case("saved game name taken by a named pipe", ["-h"], files={PARAMS: DEFAULT_PARAMS},
         prepare=pipe_named(SAVE), files_after={PARAMS: DEFAULT_PARAMS, SAVE: None},
         stdout=START + SAVE_UNREADABLE + HELP + FAREWELL, timeout=10),
    # The save puts a file in the pipe's place.
    Case("saved game name taken by a named pipe, then S", ["B"], stdin="S\n",
         files={PARAMS: DEFAULT_PARAMS}, prepare=pipe_named(SAVE),
         files_after={PARAMS: DEFAULT_PARAMS, SAVE: SAVED_AT_MOVE_1},
         stdout=START + SAVE_UNREADABLE + SAVE_AT_PROMPT, timeout=10),
    Case("parameter file name taken by a named pipe", ["-h"], files={SAVE: NEW_SAVEGAME},
         prepare=pipe_named(PARAMS), files_after={PARAMS: None, SAVE: NEW_SAVEGAME},
         stdout=START + PARAMS_UNREADABLE + LOADED + HELP + FAREWELL, timeout=10),

    # Entries at the temporary names of earlier versions that lead to the
    # other file: that file stays as it was, and so do the entries.
    Case("stale temporary symbolic link to the parameter file", ["B"], stdin="S\n",
         files=with_files(), prepare=symlink(temporary_of(SAVE), PARAMS),
         files_after={PARAMS: DEFAULT_PARAMS, SAVE: SAVED_AT_MOVE_1, temporary_of(SAVE): None},
         stdout=START + LOADED + SAVE_AT_PROMPT),
    Case("stale temporary hard link to the parameter file", ["B"], stdin="S\n",
         files=with_files(), prepare=hard_link(temporary_of(SAVE), PARAMS),
         files_after={PARAMS: DEFAULT_PARAMS, SAVE: SAVED_AT_MOVE_1,
                      temporary_of(SAVE): DEFAULT_PARAMS},
         stdout=START + LOADED + SAVE_AT_PROMPT),
    Case("stale temporary link to a file elsewhere", ["B"], stdin="S\n",
         files=with_files(), prepare=symlink(temporary_of(SAVE), "/dev/null"),
         files_after={PARAMS: DEFAULT_PARAMS, SAVE: SAVED_AT_MOVE_1, temporary_of(SAVE): None},
         stdout=START + LOADED + SAVE_AT_PROMPT),
    # The parameter file's creation, with its temporary name leading to the
    # saved game.
    Case("stale temporary link to the saved game", ["-h"], files={SAVE: BLACK_TO_MOVE},
         prepare=symlink(temporary_of(PARAMS), SAVE),
         files_after={PARAMS: DEFAULT_PARAMS, SAVE: BLACK_TO_MOVE, temporary_of(PARAMS): None},
         stdout=START + PARAMS_CREATED + LOADED + HELP + FAREWELL),

    # Links at the files' own names that lead nowhere: they exist, cannot be
    # read, and are kept; the game goes on from the start position.
    Case("saved game a dangling link", ["-h"], files={PARAMS: DEFAULT_PARAMS},
         prepare=symlink(SAVE, "absent"), files_after={PARAMS: DEFAULT_PARAMS, SAVE: None},
         stdout=START + SAVE_UNREADABLE + HELP + FAREWELL),
    Case("saved game a link to itself", ["-h"], files={PARAMS: DEFAULT_PARAMS},
         prepare=symlink(SAVE, SAVE), files_after={PARAMS: DEFAULT_PARAMS, SAVE: None},
         stdout=START + SAVE_UNREADABLE + HELP + FAREWELL),
    Case("parameter file a dangling link", ["-h"], files={SAVE: NEW_SAVEGAME},
         prepare=symlink(PARAMS, "absent"), files_after={PARAMS: None, SAVE: NEW_SAVEGAME},
         stdout=START + PARAMS_UNREADABLE + LOADED + HELP + FAREWELL),
    # S puts a file of its own in the dangling link's place, as it does for a
    # link that leads to a file; the name it led to stays absent.
    Case("saved game a dangling link, then S", ["B"], stdin="S\n",
         files={PARAMS: DEFAULT_PARAMS}, prepare=symlink(SAVE, "absent"),
         files_after={PARAMS: DEFAULT_PARAMS, SAVE: SAVED_AT_MOVE_1},
         stdout=START + SAVE_UNREADABLE + SAVE_AT_PROMPT),
    # A saved game that leads to a file elsewhere is read through the link,
    # and the save replaces the link, not the file it leads to.
    Case("saved game a link to a file elsewhere, then S", ["N"], stdin="S\n",
         files={PARAMS: DEFAULT_PARAMS, "elsewhere": BLACK_TO_MOVE},
         prepare=symlink(SAVE, "elsewhere"),
         files_after={PARAMS: DEFAULT_PARAMS, "elsewhere": BLACK_TO_MOVE, SAVE: BLACK_TO_MOVE},
         stdout=START + LOADED + game_start(AFTER_E4, human_white=False) + PROMPT + SAVED
         + eof_at_origin() + INVALID + IMPOSSIBLE + illegal(True) + FAREWELL),
]
