"""How a game ends. The positions are small enough that every machine move is
forced (one legal move, or a single mating move), so the whole output is known
without replaying the search."""

from harness import Case
from texts import *


def loaded(pieces, **state):
    return with_files(savegame(pieces, State(**state)))


def begin(pieces, **opts):
    return START + LOADED + game_start(pieces, **opts)


# Black to move and checkmated: white rook on the eighth row.
BLACK_MATED = [piece(TOUR, True, "a8", last=9), piece(ROI, True, "g1", last=3),
               piece(ROI, False, "h8", last=4), piece(PION, False, "g7"),
               piece(PION, False, "h7")]
# White to move and checkmated on the first row.
WHITE_MATED = [piece(ROI, True, "h1", last=4), piece(PION, True, "g2"),
               piece(PION, True, "h2"), piece(TOUR, False, "a1", last=9),
               piece(ROI, False, "g8", last=3)]
# Black to move, not in check, no legal move.
BLACK_STALEMATED = [piece(REINE, True, "c7", last=5), piece(ROI, True, "h1", last=2),
                    piece(ROI, False, "a8", last=7)]
# White to move mates in one, and only with Ra8.
WHITE_MATES = [piece(TOUR, True, "a1", last=2), piece(ROI, True, "g1", last=3),
               piece(ROI, False, "h8", last=8), piece(PION, False, "g7"),
               piece(PION, False, "h7")]
# Black to move mates in one, and only with Ra1.
BLACK_MATES = [piece(ROI, True, "h1", last=4), piece(PION, True, "g2"),
               piece(PION, True, "h2"), piece(TOUR, False, "a8", last=9),
               piece(ROI, False, "g8", last=3)]

# Black to move: its one move, Kg8, lets Ra8 mate.
BLACK_LOSES = [piece(TOUR, True, "a1", last=2), piece(ROI, True, "g6", last=8),
               piece(ROI, False, "h8", last=9)]

# The queen checks from h5 and e8 in turn; each time the black king has one
# legal square (g8, then h7), and no line of the search reaches a mate.
PERPETUAL = [piece(REINE, True, "d1", last=3), piece(ROI, True, "a1", last=5),
             piece(ROI, False, "h7", last=6), piece(PION, False, "g7")]
# The black king has one legal move in each position, never in check: the
# white king keeps f7 and f8, the pawn on h6 keeps g7 and blocks h7.
SHUTTLE = [piece(ROI, True, "e7", last=5), piece(PION, True, "h6", last=4),
           piece(ROI, False, "h8", last=6), piece(PION, False, "h7")]


def perpetual_draw(verbosite=1) -> str:
    play = Play(PERPETUAL, True, 6, verbosite=verbosite)
    for n in range(2):
        play.human("d1" if n == 0 else "e8", "h5", "reine")
        play.machine("h7", "g8", "roi")
        play.human("h5", "e8", "reine")
        play.machine("g8", "h7", "roi")
    # The third time the queen checks from h5 the position stands for the
    # third time.
    play.human("e8", "h5", "reine", message=REPETITION, last=True)
    return play.text


def shuttle_draw() -> str:
    play = Play(SHUTTLE, False, 19)
    play.machine("h8", "g8", "roi")
    play.human("e7", "e8", "roi")
    play.machine("g8", "h8", "roi")
    play.human("e8", "e7", "roi")
    # The machine's only move leads back to a position of the history and it
    # is not in check: it comes with its draw flag, without the repetition
    # line (the position stands only for the second time).
    play.machine("h8", "g8", "roi", last=True)
    return play.text


CASES = [
    # The machine is mated: nothing is shown for its move, the human wins.
    Case("machine mated as black", ["B"], files=loaded(BLACK_MATED, trait=0, tour=10),
         stdout=begin(BLACK_MATED) + checkmate(True) + FAREWELL),
    Case("machine mated as white", ["N"], files=loaded(WHITE_MATED, humain=0, tour=10),
         stdout=begin(WHITE_MATED, human_white=False) + "Tour 11 machine joue les blancs "
         + checkmate(False) + FAREWELL),
    # The machine has no legal move and is not in check.
    Case("machine stalemated", ["B"], files=loaded(BLACK_STALEMATED, trait=0, tour=30),
         stdout=begin(BLACK_STALEMATED) + INVALID + IMPOSSIBLE + DRAW + FAREWELL),
    # The machine mates in one: the mate is shortened to depth 2, the move
    # shown, and the verdict names the machine.
    Case("machine mates in one as white", ["N"],
         files=loaded(WHITE_MATES, humain=0, tour=12),
         stdout=begin(WHITE_MATES, human_white=False)
         + "Tour 13 machine joue les blancs " + move_line("tour", "A1 A8")
         + checkmate(True) + FAREWELL),
    Case("machine mates in one as black", ["B"],
         files=loaded(BLACK_MATES, trait=0, tour=12),
         stdout=begin(BLACK_MATES) + move_line("tour", "A8 A1") + checkmate(False) + FAREWELL),
    # The same from a greater depth: the mate is still played at once.
    Case("machine mates in one from depth 5", ["N", "p6"],
         files=loaded(WHITE_MATES, humain=0, tour=12),
         stdout=begin(WHITE_MATES, human_white=False, profondeur=5)
         + "Tour 13 machine joue les blancs " + move_line("tour", "A1 A8")
         + checkmate(True) + FAREWELL),
    # The machine sees that it is mated after its one move whatever it does:
    # the shallower search no longer sees the mate and its move is played;
    # after the human mates, the machine has no move and loses.
    Case("machine foresees its loss", ["B"], files=loaded(BLACK_LOSES, trait=0, tour=40),
         stdin="a1\na8\n",
         stdout=begin(BLACK_LOSES)
         + Play(BLACK_LOSES, False, 39).machine("h8", "g8", "roi")
         .human("a1", "a8", "tour").text + checkmate(True) + FAREWELL),
    # The human's move completes a third occurrence.
    Case("draw by repetition", ["B", "p1"], files=loaded(PERPETUAL, profondeur=1, tour=7),
         stdin="d1\nh5\nh5\ne8\ne8\nh5\nh5\ne8\ne8\nh5\n",
         stdout=begin(PERPETUAL, profondeur=1) + perpetual_draw() + DRAW + FAREWELL),
    # At verbosity 0 the board is shown only when the game starts.
    Case("draw by repetition at verbosity 0", ["B", "0", "p1"],
         files=loaded(PERPETUAL, profondeur=1, tour=7),
         stdin="d1\nh5\nh5\ne8\ne8\nh5\nh5\ne8\ne8\nh5\n",
         stdout=begin(PERPETUAL, verbosite=0, profondeur=1) + perpetual_draw(verbosite=0)
         + DRAW + FAREWELL),
    # Every legal move of the machine repeats a position.
    Case("draw when every machine move repeats", ["B", "p1"],
         files=loaded(SHUTTLE, profondeur=1, trait=0, tour=20),
         stdin="e7\ne8\ne8\ne7\n",
         stdout=begin(SHUTTLE, profondeur=1) + shuttle_draw() + DRAW + FAREWELL),
    # The move limit: white's half-move of move 100 is the last.
    Case("move limit as white", ["B"], files=loaded(START_PIECES, tour=100),
         stdin="e2\ne4\n",
         stdout=begin(START_PIECES) + "Tour 100 " + PROMPT + "E2-->"
         + move_line("pion", "E2 E4") + TWO_SQUARES + MOVE_LIMIT + FAREWELL),
    Case("move limit far past 100", ["B"], files=loaded(START_PIECES, tour=150),
         stdin="e2\ne4\n",
         stdout=begin(START_PIECES) + "Tour 150 " + PROMPT + "E2-->"
         + move_line("pion", "E2 E4") + TWO_SQUARES + MOVE_LIMIT + FAREWELL),
    Case("move limit with black to move", ["N"],
         files=loaded(move(START_PIECES, "e2", "e4"), humain=0, trait=0, tour=100),
         stdin="e7\ne5\n",
         stdout=begin(move(START_PIECES, "e2", "e4"), human_white=False)
         + PROMPT + "E7-->" + move_line("pion", "E7 E5") + TWO_SQUARES + MOVE_LIMIT
         + FAREWELL),
    # At move 99 the game goes on: the machine answers and move 100 follows.
    Case("move 99 is not the last", ["B", "p1"],
         files=loaded(PERPETUAL, profondeur=1, tour=99),
         stdin="d1\nh5\nh5\ne8\n",
         stdout=begin(PERPETUAL, profondeur=1)
         + Play(PERPETUAL, True, 98).human("d1", "h5", "reine").machine("h7", "g8", "roi")
         .human("h5", "e8", "reine", last=True).text + MOVE_LIMIT + FAREWELL),
    # A refused move given up while the side to move is not the human's
    # (after L loaded a game of the other colour).
    Case("gives up after loading the other colour", ["B"],
         files=loaded(START_PIECES, humain=0, tour=4), stdin="L\n",
         stdout=begin(START_PIECES) + "Tour 5 " + PROMPT + LOADED
         + game_start(human_white=False) + eof_at_origin() + INVALID + IMPOSSIBLE
         + gives_up(True) + FAREWELL),
]
