"""The files in a directory that other users can write, and the modes the
user gave them. The program runs as user 65534; another unprivileged user
(65533) plants links in a shared sticky directory, where the program can
neither remove nor rename over that user's entries. A save never writes
through such a link and never fails for it. A save keeps the mode of the file
it replaces, and a file the user may not write is refused, not replaced. An
entry whose status cannot be read is not taken for a missing one."""

import os

from harness import Case
from texts import *

OTHER_USER = 65533
PRECIOUS = "the user's own file, which no save may touch\n"

EOF_LOSS = eof_at_origin() + INVALID + IMPOSSIBLE + illegal(False)
SAVED_AT_MOVE_1 = savegame(START_PIECES, State(tour=1))
AFTER_E4 = move(START_PIECES, "e2", "e4")
BLACK_TO_MOVE = savegame(AFTER_E4, State(humain=0, trait=0, tour=1))
BLACK_SAVES = (START + LOADED + game_start(AFTER_E4, human_white=False) + PROMPT + "{}"
               + eof_at_origin() + INVALID + IMPOSSIBLE + illegal(True) + FAREWELL)

# The names the earlier versions wrote through, and names of the form the new
# files take.
PLANTED = [SAVE + ".tmp", PARAMS + ".tmp", SAVE + ".tmp.aaaaaaaaaa", PARAMS + ".tmp.0000000000"]


def shared_directory_with_links(directory):
    """Root's sticky directory open to all, like /tmp, and the other user's
    links in it to the user's file."""
    os.chown(directory, 0, 0)
    os.chmod(directory, 0o1777)
    for name in PLANTED:
        path = os.path.join(directory, name)
        os.symlink("precious", path)
        os.lchown(path, OTHER_USER, OTHER_USER)


def mode_of(name, mode):
    def prepare(directory):
        os.chmod(os.path.join(directory, name), mode)
    return prepare


def unsearchable(directory):
    os.chmod(directory, 0o600)


def links_after(**files):
    after = {name: None for name in PLANTED}
    after["precious"] = PRECIOUS
    after.update(files)
    return after


CASES = [
    Case("first start and S among planted links", ["B"], stdin="S\n",
         files={"precious": PRECIOUS}, prepare=shared_directory_with_links,
         files_after=links_after(**{PARAMS: DEFAULT_PARAMS, SAVE: SAVED_AT_MOVE_1}),
         stdout=START + FIRST_START + game_start() + "Tour 1 " + PROMPT + SAVED + EOF_LOSS
         + FAREWELL, unprivileged=True),
    Case("a new game among planted links", ["-h", "c"],
         files=dict(with_files(BLACK_TO_MOVE), precious=PRECIOUS),
         prepare=shared_directory_with_links,
         files_after=links_after(**{PARAMS: DEFAULT_PARAMS, SAVE: NEW_SAVEGAME}),
         stdout=START + LOADED + NEW_GAME + SAVED + HELP + FAREWELL, unprivileged=True),

    # Modes.
    Case("a private saved game stays private", ["N"], stdin="S\n",
         files=with_files(BLACK_TO_MOVE), prepare=mode_of(SAVE, 0o600),
         modes_after={SAVE: 0o600}, stdout=BLACK_SAVES.format(SAVED), unprivileged=True),
    Case("a saved game open to the group stays so", ["N"], stdin="S\n",
         files=with_files(BLACK_TO_MOVE), prepare=mode_of(SAVE, 0o660),
         modes_after={SAVE: 0o660}, stdout=BLACK_SAVES.format(SAVED), unprivileged=True),
    Case("a read-only saved game is refused", ["N"], stdin="S\n",
         files=with_files(BLACK_TO_MOVE), prepare=mode_of(SAVE, 0o444),
         modes_after={SAVE: 0o444}, stdout=BLACK_SAVES.format(SAVE_FAILED),
         unprivileged=True),
    # Root may write any file: the save goes through and the mode stays.
    Case("a read-only saved game, as root", ["N"], stdin="S\n",
         files=with_files(BLACK_TO_MOVE), prepare=mode_of(SAVE, 0o444),
         modes_after={SAVE: 0o444}, stdout=BLACK_SAVES.format(SAVED)),

    # A current directory that cannot be searched: neither file's status can
    # be read, so both are there but unreadable, and neither is created.
    Case("current directory not searchable", ["-h"], files=with_files(BLACK_TO_MOVE),
         prepare=unsearchable, stdout=START + PARAMS_UNREADABLE + SAVE_UNREADABLE + HELP
         + FAREWELL, unprivileged=True),
]
