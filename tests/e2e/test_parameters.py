"""The parameter file, seen through the machine's evaluation.

In this position the machine (black) has a single move, Kh8-g8, and searches
it at depth 1, so at verbosity 2 it prints the value of the one leaf. After
Kg8 black scores 10*W0 + 10*W2 + 3*W3 (pawn material, the king defending h7,
three controlled squares) and white 10*W0 + 7*W3, so the value is
10*W2 - 4*W3, plus W5*W4 when black has castled. The default weights give 2.
"""

from harness import Case
from texts import *

from test_verdicts import SHUTTLE

AFTER = move(SHUTTLE, "h8", "g8")


def saved(roquenoirs=-10, verbosite=2):
    return savegame(SHUTTLE, State(verbosite=verbosite, profondeur=1, trait=0,
                                   roquenoirs=roquenoirs, tour=20))


def search_then_lose(value: int, verbosite: int = 2, trace: str = "") -> str:
    """The machine's one move, then the input ends at the human's prompt."""
    return (game_start(SHUTTLE, verbosite=verbosite, profondeur=1)
            + trace + f"[nd0 {value} H8 G8]" + "Nombre de noeuds évalués 1\n"
            + f"Valeur {value} pour " + move_line("roi", "H8 G8")
            # A quick machine move raises the depth from 1 to 2.
            + time_line(2, human=False) + board(AFTER)
            + "Tour 20 " + eof_at_origin() + INVALID + IMPOSSIBLE
            + time_line(2, human=True) + illegal(False) + FAREWELL)


def case(name, params, value, roquenoirs=-10, **kw):
    return Case(name, ["B"], frozen=True,
                files={SAVE: saved(roquenoirs), PARAMS: params},
                stdout=START + LOADED + search_then_lose(value), **kw)


CASES = [
    case("default weights", DEFAULT_PARAMS, 2),
    case("castling bonus with the default weights", DEFAULT_PARAMS, 302, roquenoirs=5),
    case("each weight in its place", "1\n2\n3\n4\n5\n6\n", 14),
    case("castling bonus is W5 times W4", "1\n2\n3\n4\n5\n6\n", 44, roquenoirs=5),
    case("any white space separates", "1 2\t3\r\n4\r\n\n5 6", 14),
    case("values after the sixth are ignored", "1\n2\n3\n4\n5\n6\n7\n8\n", 14),
    case("negative weights are used as they are", "-1\n-2\n-3\n-4\n-5\n-6\n", -14),
    # A file that ends early repeats its last value: 7, 8, 9, 9, 9, 9.
    case("file ending early", "7\n8\n9\n", 54),
    # A word stops the reading: the weights after it are 0.
    case("word in place of a weight", "10\nx\n3\n", 0),
    case("empty file", "", 0),
    # A number beyond 32 bits reads as 2147483647, and so does every later
    # weight; the sums wrap in 32 bits: 6 * 2147483647 wraps to -6.
    case("number beyond 32 bits", "99999999999\n", -6),
    Case("missing file: created with the defaults", ["B"], frozen=True,
         files={SAVE: saved()},
         stdout=START + PARAMS_CREATED + LOADED + search_then_lose(2),
         files_after={SAVE: saved(), PARAMS: DEFAULT_PARAMS}),
    # At verbosity 4 every evaluation of a side that has castled says so.
    Case("castling trace at verbosity 4", ["B"], frozen=True,
         files={SAVE: saved(roquenoirs=5, verbosite=4), PARAMS: DEFAULT_PARAMS},
         stdout=START + LOADED
         + game_start(SHUTTLE, verbosite=4, profondeur=1)
         + " roque passé [nd0 302 H8 G8]Nombre de noeuds évalués 1\n"
         + "Valeur 302 pour " + move_line("roi", "H8 G8")
         + time_line(2, human=False) + board(AFTER) + "Tour 20 " + eof_at_origin()
         + INVALID + IMPOSSIBLE + time_line(2, human=True) + illegal(False) + FAREWELL),
]
