"""The human's half-move: squares, refusals, the retry question, the commands
+ - L R S and the end of input. Every case starts from a saved new game with
the human on white, and stops before the machine would move."""

from harness import Case
from texts import *

FILES = with_files()
BEGIN = START + LOADED + game_start() + "Tour 1 "
LOST = illegal(False) + FAREWELL


def given_up(move_shown: str) -> str:
    """The end of the half-move once couphumain handed back a refused move:
    the move is shown, refused again, and the human loses."""
    return move_shown + IMPOSSIBLE + LOST


# The input ends at the next origin prompt, no origin ever accepted.
EOF_LOSS = eof_at_origin() + given_up(INVALID)


def case(name, stdin, body, files=FILES, **kw):
    return Case(name, ["B"], stdin=stdin, stdout=BEGIN + body, files=files, **kw)


CASES = [
    # Squares refused by their characters.
    case("column letter refused", "i2\n",
         PROMPT + refused_column("I") + UNSET + "-->" + RETRY + given_up(INVALID)),
    case("row digit refused", "e9\n",
         PROMPT + refused_row("9") + UNSET + "-->" + RETRY + given_up(INVALID)),
    case("both refused", "z0\n",
         PROMPT + refused_column("Z") + refused_row("0") + UNSET + "-->" + RETRY
         + given_up(INVALID)),
    # majuscule raises the whole range 95..122: '_' becomes '?', '`' becomes '@'.
    case("underscore is upper-cased", "_2\n",
         PROMPT + refused_column("?") + UNSET + "-->" + RETRY + given_up(INVALID)),
    case("grave accent is upper-cased", "`2\n",
         PROMPT + refused_column("@") + UNSET + "-->" + RETRY + given_up(INVALID)),
    # A line of one character: the Enter is the row, the next character is
    # dropped, and the Enter after it answers the retry question.
    case("one character line", "e\nx\n",
         PROMPT + refused_row("\n") + UNSET + "-->" + RETRY + given_up(INVALID)),
    # e2e4 on one line: E2, the third character dropped, then the 4 and the
    # Enter read as the destination.
    case("move typed on one line", "e2e4\n",
         PROMPT + "E2-->" + refused_column("4") + refused_row("\n") + RETRY
         + given_up(move_line("pion", "E2 " + UNSET))),

    # A refused move and the retry question.
    case("illegal move declined with N", "e2\ne5\nN\n",
         PROMPT + "E2-->" + IMPOSSIBLE + RETRY + given_up(move_line("pion", "E2 E5"))),
    case("illegal move declined with Enter", "E2\nE5\n\n",
         PROMPT + "E2-->" + IMPOSSIBLE + RETRY + given_up(move_line("pion", "E2 E5"))),
    case("empty origin square", "e4\ne5\nn\n",
         PROMPT + "E4-->" + IMPOSSIBLE + RETRY + given_up(INVALID)),
    case("piece of the other side", "e7\ne5\nn\n",
         PROMPT + "E7-->" + IMPOSSIBLE + RETRY + given_up(move_line("pion", "E7 E5"))),
    # The move is not cleared between attempts: D2 replaces E2, and the
    # refused destination leaves E5 in place.
    case("retry with O keeps the accepted squares", "e2\ne5\nO\nd2\nd9\nN\n",
         PROMPT + "E2-->" + IMPOSSIBLE + RETRY
         + PROMPT + "D2-->" + refused_row("9") + RETRY
         + given_up(move_line("pion", "D2 E5"))),
    # o counts as yes, u is dropped, i starts the next origin.
    case("answer oui on one line", "e2\ne5\noui\n",
         PROMPT + "E2-->" + IMPOSSIBLE + RETRY
         + PROMPT + refused_column("I") + refused_row("\n") + "E2-->" + RETRY
         + given_up(move_line("pion", "E2 E5"))),

    # Commands at the origin prompt.
    case("plus", "+\n", PROMPT + deeper(4) + EOF_LOSS),
    case("plus up to 8", "+\n" * 6,
         PROMPT + deeper(4) + PROMPT + deeper(5) + PROMPT + deeper(6) + PROMPT + deeper(7)
         + PROMPT + deeper(8) + PROMPT + deeper(8) + EOF_LOSS),
    case("minus down to 1", "-\n-\n-\n",
         PROMPT + shallower(2) + PROMPT + shallower(1) + PROMPT + shallower(1) + EOF_LOSS),
    case("minus then plus", "-\n+\n",
         PROMPT + shallower(2) + PROMPT + deeper(3) + EOF_LOSS),
    # The saved depth 5 lies above the start base 3: - takes the base to 2
    # and the depth to 4.
    Case("minus from a saved depth 5", ["B"], stdin="-\n",
         files=with_files(savegame(state=State(profondeur=5))),
         stdout=START + LOADED + game_start(profondeur=5) + "Tour 1 "
         + PROMPT + shallower(4) + EOF_LOSS),
    # S saves the game as it stands during the half-move: move 1 under way.
    case("save", "S\n", PROMPT + SAVED + EOF_LOSS,
         files_after=with_files(savegame(state=State(tour=1)))),
    case("save lower case after plus", "+\ns\n", PROMPT + deeper(4) + PROMPT + SAVED + EOF_LOSS,
         files_after=with_files(savegame(state=State(profondeur=4, tour=1)))),
    case("reload", "L\n", PROMPT + LOADED + game_start() + EOF_LOSS),
    # L brings back the saved depth; + had changed only the game in memory.
    case("reload lower case after plus", "+\nl\n",
         PROMPT + deeper(4) + PROMPT + LOADED + game_start(profondeur=3) + EOF_LOSS),
    # R at the first half-move: one history entry, only the message.
    case("take back at the first move", "R\n", PROMPT + TAKE_BACK + EOF_LOSS),
    case("take back lower case", "r\n", PROMPT + TAKE_BACK + EOF_LOSS),
    # A command typed as the second character of a square runs after the
    # row's refusal.
    case("command as the row character", "e+\n",
         PROMPT + refused_row("+") + deeper(4) + EOF_LOSS),
    case("reload as the row character", "el\n",
         PROMPT + refused_row("l") + LOADED + game_start() + EOF_LOSS),
    # A command at the destination prompt is not run: the file stays as it
    # was and the move is refused.
    case("save at the destination is not run", "e2\ns\nn\n",
         PROMPT + "E2-->" + IMPOSSIBLE + RETRY + given_up(move_line("pion", "E2 " + UNSET))),
    case("plus at the destination is not run", "e2\n+\nO\n-\n",
         PROMPT + "E2-->" + IMPOSSIBLE + RETRY + PROMPT + shallower(2)
         + eof_at_origin("E2") + given_up(move_line("pion", "E2 " + UNSET))),

    # End of input: every character then counts as 0.
    case("end of input at the first prompt", "", EOF_LOSS),
    case("end of input after the origin", "e2\n",
         PROMPT + "E2-->" + refused_column(EOF_CHAR) + refused_row(EOF_CHAR) + RETRY
         + given_up(move_line("pion", "E2 " + UNSET))),
    case("end of input inside the destination", "e2\ne",
         PROMPT + "E2-->" + refused_row(EOF_CHAR) + RETRY
         + given_up(move_line("pion", "E2 " + UNSET))),
    case("end of input without Enter", "e2",
         PROMPT + "E2-->" + refused_column(EOF_CHAR) + refused_row(EOF_CHAR) + RETRY
         + given_up(move_line("pion", "E2 " + UNSET))),
    case("end of input at the retry question", "e2\ne5\n",
         PROMPT + "E2-->" + IMPOSSIBLE + RETRY + given_up(move_line("pion", "E2 E5"))),
    case("end of input after a refused attempt", "e2\ne5\nO\n",
         PROMPT + "E2-->" + IMPOSSIBLE + RETRY + eof_at_origin("E2")
         + given_up(move_line("pion", "E2 E5"))),
    # Bytes that are no letter at all: the refused character shows as
    # nothing (here the two bytes of a UTF-8 é).
    case("bytes above 127 typed", b"\xc3\xa9\n",
         PROMPT + refused_column("\xc3") + refused_row("\xa9") + UNSET + "-->" + RETRY
         + given_up(INVALID)),
    case("NUL bytes typed", b"\0\0\n",
         PROMPT + refused_column("\0") + refused_row("\0") + UNSET + "-->" + RETRY
         + given_up(INVALID)),
]
