"""Saved games that are short, malformed or out of range.

Each case loads the file at start-up, shows the loaded game (options and
board), and saves it again with S during the human's half-move, so the file
left in the directory shows every value that was read (with `tour` as it
stands during that half-move and `humain` as the action set it). The action
is chosen so that the human is the side to move."""

from harness import Case
from texts import *

ZERO_STATE = State(0, 1, 0, 0, 0, 0, 0)  # every field 0, the depth brought to 1


def blocks(pieces):
    return [[p.type, int(p.white), int(p.captured), p.last, p.col, p.row] for p in pieces]


def raw(count, rows, state_values):
    """A saved game from raw values: the count, the blocks, the state."""
    values = [count] + [v for row in rows for v in row] + list(state_values)
    return "".join(f"{v}\n" for v in values)


def reloaded(name, content, pieces, state, *, human_white, tour_shown=None,
             shown_at_unset=INVALID, saved_state=None, frozen=None):
    """The file is loaded as `pieces` and `state` (tour as loaded); S writes
    them back with `saved_state`."""
    out = START + LOADED + game_start(pieces, verbosite=state.verbosite,
                                      profondeur=state.profondeur,
                                      human_white=human_white)
    tour = state.tour
    if state.trait:
        tour += 1
        out += f"Tour {tour} "
    out += PROMPT + SAVED + eof_at_origin() + shown_at_unset + IMPOSSIBLE
    if state.verbosite > 1:
        out += time_line(state.profondeur, human=True)
    out += illegal(not state.trait) + FAREWELL
    if saved_state is None:
        saved_state = State(state.verbosite, state.profondeur, int(human_white),
                            state.trait, state.roqueblancs, state.roquenoirs, tour)
    return Case(name, ["B" if human_white else "N"], stdin="S\n",
                files=with_files(content), stdout=out,
                files_after=with_files(savegame(pieces, saved_state)),
                frozen=state.verbosite > 1 if frozen is None else frozen)


# 32 pieces of the default record read from nothing: black pawns on the
# unset square; one of them stands on the square of the unset move.
NOTHING_READ = [P(PION, False, 0, 0)] * 32
ON_UNSET = move_line("pion", UNSET + " " + UNSET)

# A word in place of the third piece's last move: it and every later piece
# keep the square of the piece before; the later ones are black pawns.
WORD_ROWS = blocks(START_PIECES)
WORD_TEXT = (raw(32, WORD_ROWS[:2], []) + "0\n1\n0\nx\n3\n2\n"
             + raw(0, WORD_ROWS[3:], [1, 3, 1, 1, -10, -10, 0])[2:])
WORD_PIECES = (START_PIECES[:2] + [P(PION, True, 2, 2)]
               + [P(PION, False, 2, 2)] * 29)

# Out-of-range values, each read by its own rule.
ODD_ROWS = blocks(START_PIECES)
ODD_ROWS[1][4:6] = [9, 0]   # column and row refused: the square of the piece before
ODD_ROWS[2][0] = 7          # a type with no name
ODD_ROWS[3][1] = 2          # any colour other than 0 is white
ODD_ROWS[4][2] = -1         # any capture flag other than 0 is a capture
ODD_ROWS[5][3] = -7         # the last move as it is
ODD_ROWS[16][5] = 9         # row refused: the row of the white king before it
ODD_ROWS[31][4] = -3        # column refused: the column of the black queen before it
ODD_PIECES = list(START_PIECES)
ODD_PIECES[1] = P(PION, True, 1, 2)
ODD_PIECES[2] = P(7, True, 3, 2)
ODD_PIECES[4] = P(PION, True, 5, 2, captured=True)
ODD_PIECES[5] = P(PION, True, 6, 2, last=-7)
ODD_PIECES[16] = P(PION, False, 1, 1)
ODD_PIECES[31] = P(ROI, False, 4, 8)

# A file cut short after the type of the tenth piece: every later value
# repeats that 3.
SHORT_TEXT = "".join(NEW_SAVEGAME.splitlines(keepends=True)[:1 + 9 * 6 + 1])
SHORT_PIECES = START_PIECES[:9] + [P(TOUR, True, 3, 3, captured=True, last=3)] * 23


CASES = [
    reloaded("only the count line", "32\n", NOTHING_READ, ZERO_STATE,
             human_white=False, shown_at_unset=ON_UNSET),
    reloaded("count beyond 32 bits", "99999999999\n" + NEW_SAVEGAME[3:], NOTHING_READ,
             ZERO_STATE, human_white=False, shown_at_unset=ON_UNSET),
    reloaded("word in place of a last move", WORD_TEXT, WORD_PIECES, ZERO_STATE,
             human_white=False),
    # At most 32 blocks are read; the state follows them.
    reloaded("huge count", "1000000\n" + savegame(state=State(tour=5))[3:], START_PIECES,
             State(tour=4), human_white=True),
    reloaded("negative count", "-5\n2\n4\n0\n0\n-10\n-10\n7\n", [],
             State(2, 4, 0, 0, -10, -10, 7), human_white=False),
    reloaded("zero count", "0\n1\n6\n0\n0\n-10\n-10\n3\n", [],
             State(1, 6, 0, 0, -10, -10, 3), human_white=False),
    reloaded("out of range values", raw(32, ODD_ROWS, [7, 50, 5, 1, -3, 12, 3]),
             ODD_PIECES, State(7, 8, 1, 1, -3, 12, 2), human_white=True),
    reloaded("file cut short", SHORT_TEXT, SHORT_PIECES, State(3, 3, 1, 1, 3, 3, 2),
             human_white=True),
    reloaded("empty file", "", [], ZERO_STATE, human_white=False),
    # Any white space separates the values.
    reloaded("CR LF line ends", NEW_SAVEGAME.replace("\n", "\r\n"), START_PIECES, State(),
             human_white=True),
    reloaded("all on one line", NEW_SAVEGAME.replace("\n", " "), START_PIECES, State(),
             human_white=True),
    # The loaded depth is brought within 1..8; every other value stays.
    *[Case(f"saved depth {saved}", ["B"], files=with_files(savegame(state=State(profondeur=saved))),
           stdout=START + LOADED + game_start(profondeur=shown) + "Tour 1 " + eof_at_origin()
           + INVALID + IMPOSSIBLE + illegal(False) + FAREWELL)
      for saved, shown in [(0, 1), (-3, 1), (1, 1), (8, 8), (9, 8), (50, 8),
                           (-2147483648, 1), (2147483647, 8)]],
    # A loaded move number is one less when the human had white, and the
    # loop raises it before white's half-move.
    *[Case(f"saved move {tour} human {humain}", ["B"],
           files=with_files(savegame(state=State(humain=humain, tour=tour))),
           stdout=START + LOADED + game_start() + f"Tour {shown} " + eof_at_origin()
           + INVALID + IMPOSSIBLE + illegal(False) + FAREWELL)
      for tour, humain, shown in [(0, 1, 1), (1, 1, 1), (7, 1, 7), (7, 0, 8), (0, 0, 1)]],
]
