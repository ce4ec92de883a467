"""Whole games against the search. The machine's moves come from the search
with the clock frozen (so its seed is fixed), and cannot be worked out by
hand: each output was recorded once from the binary and read line by line
before it was kept (tests/e2e/golden/)."""

from harness import Case, Golden
from texts import *

from test_verdicts import WHITE_MATES

FILES = with_files()

CASES = [
    # Four moves typed move by move, castling included, then the input ends.
    Case("short game as white", ["B", "p2"], frozen=True, files=FILES,
         stdin="e2\ne4\ng1\nf3\nf1\nc4\ne1\ng1\n",
         stdout=Golden("short_game_as_white.out")),
    # Every trace of a depth-2 search at verbosity 4.
    Case("traces at verbosity 4", ["B", "4", "p2"], frozen=True, files=FILES,
         stdin="d2\nd4\n", stdout=Golden("traces_at_verbosity_4.out")),
    # The machine has white and moves first; root traces and time lines.
    Case("machine plays white", ["N", "2", "p2"], frozen=True, files=FILES,
         stdin="e7\ne5\nb8\nc6\n", stdout=Golden("machine_plays_white.out")),
    # The mate shortening's trace at verbosity 3: depth 3, then 2, then 1.
    Case("mate shortening traces", ["N", "3"], frozen=True,
         files=with_files(savegame(WHITE_MATES, State(humain=0, tour=12))),
         stdout=Golden("mate_shortening_traces.out")),
]
