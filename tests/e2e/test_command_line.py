"""The action word and the options of the command line."""

from harness import Case
from texts import *

# Every case here starts from a saved new game and the default weights, so
# the start-up prints only the load message.
LOADED_START = START + LOADED
FILES = with_files()


def lost_at_once(human_white=True, pieces=START_PIECES, tour=1, verbosite=1,
                 profondeur=3):
    """A game in which the input ends at the first prompt: the human, whose
    turn it is, gives the move up."""
    out = game_start(pieces, verbosite=verbosite, profondeur=profondeur,
                     human_white=human_white)
    if human_white:
        out += f"Tour {tour} "
    out += eof_at_origin() + INVALID + IMPOSSIBLE
    if verbosite > 1:
        out += time_line(profondeur, human=True)
    return out + illegal(not human_white)


# After 1.e4, black to move, the human having black: the human moves first.
AFTER_E4 = move(START_PIECES, "e2", "e4")
BLACK_TO_MOVE = savegame(AFTER_E4, State(humain=0, trait=0, tour=1))

CASES = [
    # Actions.
    Case("help", ["-h"], stdout=LOADED_START + HELP + FAREWELL, files=FILES),
    Case("help long", ["--help"], stdout=LOADED_START + HELP + FAREWELL, files=FILES),
    Case("version", ["-v"], stdout=LOADED_START + VERSION + FAREWELL, files=FILES),
    Case("version long", ["--version"], stdout=LOADED_START + VERSION + FAREWELL, files=FILES),
    Case("auto", ["A"], stdout=LOADED_START + AUTO + FAREWELL, files=FILES),
    Case("auto long", ["Auto"], stdout=LOADED_START + AUTO + FAREWELL, files=FILES),
    # The action word is compared whole and case-sensitively: anything else
    # shows the help and plays nothing, even with input waiting.
    *[Case(f"unknown action {word!r}", [word], stdin="e2\ne4\n",
           stdout=LOADED_START + HELP + FAREWELL, files=FILES)
      for word in ["b", "blancs", "-V", "Blanc", "BB", "--h", "", "c", "p5"]],
    Case("game as white", ["B"], stdout=LOADED_START + lost_at_once() + FAREWELL,
         files=FILES),
    Case("game as white long", ["Blancs"], stdout=LOADED_START + lost_at_once() + FAREWELL,
         files=FILES),
    Case("game as black, black to move", ["N"],
         stdout=LOADED_START + lost_at_once(False, AFTER_E4) + FAREWELL,
         files=with_files(BLACK_TO_MOVE)),
    Case("game as black long", ["Noirs"],
         stdout=LOADED_START + lost_at_once(False, AFTER_E4) + FAREWELL,
         files=with_files(BLACK_TO_MOVE)),
    # No argument: the help, then a game on the colour of the saved game.
    Case("no argument, saved game of white", [],
         stdout=LOADED_START + HELP + lost_at_once() + FAREWELL, files=FILES),
    Case("no argument, saved game of black", [],
         stdout=LOADED_START + HELP + lost_at_once(False, AFTER_E4) + FAREWELL,
         files=with_files(BLACK_TO_MOVE)),

    # Verbosity digits. At verbosity 2 and above the half-move ends with the
    # time line, so the clock is frozen.
    Case("verbosity 0", ["B", "0"],
         stdout=LOADED_START + lost_at_once(verbosite=0) + FAREWELL, files=FILES),
    Case("verbosity 2", ["B", "2"], frozen=True,
         stdout=LOADED_START + lost_at_once(verbosite=2) + FAREWELL, files=FILES),
    Case("verbosity 9 gives 4", ["B", "9"], frozen=True,
         stdout=LOADED_START + lost_at_once(verbosite=4) + FAREWELL, files=FILES),
    Case("verbosity 12 reads one digit", ["B", "12"],
         stdout=LOADED_START + lost_at_once(verbosite=1) + FAREWELL, files=FILES),
    Case("last verbosity wins", ["B", "4", "0"],
         stdout=LOADED_START + lost_at_once(verbosite=0) + FAREWELL, files=FILES),

    # Depth: bounded by the base depth before the option plus 2, and by 8.
    *[Case(f"depth {' '.join(opts)}", ["B", *opts],
           stdout=LOADED_START + lost_at_once(profondeur=depth) + FAREWELL, files=FILES)
      for opts, depth in [
          (["p6"], 5),
          (["p6", "p6"], 6),
          (["p9", "p9", "p9"], 8),
          (["p0"], 1),
          (["p1"], 1),
          (["p4"], 4),
          (["p10"], 1),        # only the character after p is read
          (["p"], 3),          # a lone p is ignored
          (["p/"], 1),         # below "0"
          (["px"], 5),         # above "9": the bound
          (["p0", "p9"], 3),   # base 1 after p0, so at most 3
          (["x", "q5"], 3),    # other options are ignored
      ]],
    Case("depth byte above 127", ["B", b"p\xe9"],
         stdout=LOADED_START + lost_at_once(profondeur=1) + FAREWELL, files=FILES),
    Case("options after -h change nothing shown", ["-h", "p5", "3"],
         stdout=LOADED_START + HELP + FAREWELL, files=FILES),

    # The option c: a new game, created once, saved with the verbosity and
    # the depth of every option, those after it included.
    Case("c replaces the loaded game", ["B", "c"],
         files=with_files(BLACK_TO_MOVE),
         stdout=LOADED_START + NEW_GAME + SAVED + lost_at_once() + FAREWELL,
         files_after=with_files(NEW_SAVEGAME)),
    Case("several c make one new game", ["B", "c", "c", "c"],
         files=with_files(BLACK_TO_MOVE),
         stdout=LOADED_START + NEW_GAME + SAVED + lost_at_once() + FAREWELL,
         files_after=with_files(NEW_SAVEGAME)),
    Case("c keeps the loaded verbosity and depth", ["B", "c"],
         files=with_files(savegame(AFTER_E4, State(verbosite=0, profondeur=4, humain=0,
                                                   trait=0, tour=1))),
         stdout=LOADED_START + NEW_GAME + SAVED
         + lost_at_once(verbosite=0, profondeur=4) + FAREWELL,
         files_after=with_files(savegame(state=State(verbosite=0, profondeur=4)))),
    Case("c saves options read after it", ["B", "3", "c", "p5"], frozen=True,
         files=with_files(BLACK_TO_MOVE),
         stdout=LOADED_START + NEW_GAME + SAVED
         + lost_at_once(verbosite=3, profondeur=5) + FAREWELL,
         files_after=with_files(savegame(state=State(verbosite=3, profondeur=5)))),
    Case("c then help", ["-h", "c"], files=with_files(BLACK_TO_MOVE),
         stdout=LOADED_START + NEW_GAME + SAVED + HELP + FAREWELL,
         files_after=with_files(NEW_SAVEGAME)),
    Case("c then version", ["-v", "c"], files=with_files(BLACK_TO_MOVE),
         stdout=LOADED_START + NEW_GAME + SAVED + VERSION + FAREWELL,
         files_after=with_files(NEW_SAVEGAME)),
    Case("c then auto", ["A", "c"], files=with_files(BLACK_TO_MOVE),
         stdout=LOADED_START + NEW_GAME + SAVED + AUTO + FAREWELL,
         files_after=with_files(NEW_SAVEGAME)),
    Case("c is not an action", ["c", "B"], files=with_files(BLACK_TO_MOVE),
         stdout=LOADED_START + HELP + FAREWELL),
    # Options never save anything by themselves.
    Case("options without c leave the files", ["-h", "4", "p6"],
         files=with_files(BLACK_TO_MOVE), stdout=LOADED_START + HELP + FAREWELL),
]
