"""Start-up in a directory where one or both files are missing."""

from harness import Case
from texts import *

BOTH = with_files()
EOF_GAME = game_start() + "Tour 1 " + eof_at_origin() + INVALID + IMPOSSIBLE + illegal(False)

CASES = [
    # The parameter file first, then the saved game; the saved game is
    # created as a new game and saved, so it is not loaded afterwards.
    Case("empty directory, help", ["-h"],
         stdout=START + FIRST_START + HELP + FAREWELL, files_after=BOTH),
    Case("empty directory, game", ["B"],
         stdout=START + FIRST_START + EOF_GAME + FAREWELL, files_after=BOTH),
    Case("empty directory, unknown action", ["x"],
         stdout=START + FIRST_START + HELP + FAREWELL, files_after=BOTH),
    # A missing saved game followed by c is created twice.
    Case("empty directory, new game option", ["B", "c"],
         stdout=START + FIRST_START + NEW_GAME + SAVED + EOF_GAME + FAREWELL,
         files_after=BOTH),
    # The new game takes the options' verbosity and depth only when c asks
    # for it: the first creation happens before the options are read.
    Case("empty directory, options without c", ["-v", "0", "p5"],
         stdout=START + FIRST_START + VERSION + FAREWELL, files_after=BOTH),
    Case("empty directory, options with c", ["-v", "0", "p5", "c"],
         stdout=START + FIRST_START + NEW_GAME + SAVED + VERSION + FAREWELL,
         files_after=with_files(savegame(state=State(verbosite=0, profondeur=5)))),
    Case("only the parameter file missing", ["-h"],
         files={SAVE: NEW_SAVEGAME},
         stdout=START + PARAMS_CREATED + LOADED + HELP + FAREWELL, files_after=BOTH),
    Case("only the saved game missing", ["-h"],
         files={PARAMS: DEFAULT_PARAMS},
         stdout=START + SAVE_CREATED + SAVED + HELP + FAREWELL, files_after=BOTH),
    # A parameter file that exists is read, never rewritten, whatever it holds.
    Case("an existing parameter file is kept", ["-h"],
         files={PARAMS: "1\n2\n"},
         stdout=START + SAVE_CREATED + SAVED + HELP + FAREWELL,
         files_after={PARAMS: "1\n2\n", SAVE: NEW_SAVEGAME}),
    # Other entries of the directory are left alone.
    Case("other files are left alone", ["-h"],
         files={"notes.txt": "morvath\n", "morvath_sauvegarde.mrv.bak": "32\n"},
         stdout=START + FIRST_START + HELP + FAREWELL,
         files_after={**BOTH, "notes.txt": "morvath\n",
                      "morvath_sauvegarde.mrv.bak": "32\n"}),
]
