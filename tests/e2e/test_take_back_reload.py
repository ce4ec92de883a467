"""The commands R and L once moves have been played. The machine's replies
are forced (its king has one legal square), so every byte is known."""

from harness import Case
from texts import *

from test_verdicts import PERPETUAL

FILES = with_files(savegame(PERPETUAL, State(profondeur=1, tour=7)))
BEGIN = START + LOADED + game_start(PERPETUAL, profondeur=1)
AFTER_CHECK = move(PERPETUAL, "d1", "h5")
AFTER_REPLY = move(AFTER_CHECK, "h7", "g8")
LOST = eof_at_origin() + INVALID + IMPOSSIBLE + illegal(False) + FAREWELL


def first_exchange() -> str:
    return (Play(PERPETUAL, True, 6).human("d1", "h5", "reine")
            .machine("h7", "g8", "roi").text)


# R with three history entries: back to the position before the human's last
# move, white to move at move 7.
TAKEN_BACK = TAKE_BACK + "Tour 7" + board(PERPETUAL)


def case(name, stdin, body, **kw):
    return Case(name, ["B", "p1"], stdin=stdin, stdout=BEGIN + body, files=FILES, **kw)


CASES = [
    case("take back one move pair", "d1\nh5\nr\n",
         first_exchange() + "Tour 8 " + PROMPT + TAKEN_BACK + LOST),
    # After the take-back only one entry is left: a second R shows only its
    # message.
    case("take back twice", "d1\nh5\nr\nr\n",
         first_exchange() + "Tour 8 " + PROMPT + TAKEN_BACK + PROMPT + TAKE_BACK + LOST),
    # The game goes on from the restored position and move number.
    case("play again after taking back", "d1\nh5\nR\nd1\nh5\n",
         first_exchange() + "Tour 8 " + PROMPT + TAKEN_BACK
         + PROMPT + "D1-->" + move_line("reine", "D1 H5") + board(AFTER_CHECK)
         + move_line("roi", "H7 G8") + board(AFTER_REPLY) + "Tour 8 " + LOST),
    # L during a white half-move: the saved move 7 comes back as 6 for the
    # rest of the half-move, and the next white move is numbered 7 again.
    case("reload restores the saved game and move number", "d1\nh5\nL\nd1\nh5\n",
         first_exchange() + "Tour 8 " + PROMPT + LOADED + game_start(PERPETUAL, profondeur=1)
         + PROMPT + "D1-->" + move_line("reine", "D1 H5") + board(AFTER_CHECK)
         + move_line("roi", "H7 G8") + board(AFTER_REPLY) + "Tour 7 " + LOST),
    # After L the history holds the loaded position alone.
    case("take back after reload does nothing", "d1\nh5\nL\nR\n",
         first_exchange() + "Tour 8 " + PROMPT + LOADED + game_start(PERPETUAL, profondeur=1)
         + PROMPT + TAKE_BACK + LOST),
    # S after moves: the position and the move under way are saved.
    case("save after moves", "d1\nh5\nS\n",
         first_exchange() + "Tour 8 " + PROMPT + SAVED + LOST,
         files_after=with_files(savegame(
             [piece(REINE, True, "h5", last=7), piece(ROI, True, "a1", last=5),
              piece(ROI, False, "g8", last=7), piece(PION, False, "g7")],
             State(profondeur=2, tour=8))),
         # The depth rose by one after the machine's quick move.
         frozen=True),
]
