#!/usr/bin/env python3
"""Long play: a whole game of 100 moves against the machine, played to the
move limit, with the program's memory watched all along.

    robust_long_play.py BINARY

The position holds the two kings and a white rook behind a wall of blocked
pawns, so that nothing can be taken, nobody can mate, and the game can only
end at the move limit (or by repetition, which the human side avoids). The clock is frozen,
so the machine's moves are the same at every run; its depth climbs from 3 to
5 and stays there. This script plays the human: at each prompt it reads the
board the program printed, types a king or rook move that keeps the game
away from repeated positions, and answers O if the program refuses it.

It checks that the game ends with "Longueur maximale de partie atteinte",
the program exits 0 with nothing on standard error, and its peak memory
(VmHWM, read at every prompt) stays bounded and does not grow with the game:
the search's copies live as long as one search, the history grows by one
small entry per half-move. The bounds are not checked in a sanitizer build,
whose allocator keeps freed memory aside on purpose.

Exit status: 0 when the checks pass, 1 on a failure or when faketime is
missing.
"""

import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from harness import FROZEN_TIME, environment, faketime_missing  # noqa: E402
from texts import (DEFAULT_PARAMS, FAREWELL, MOVE_LIMIT, PARAMS, PION, PROMPT, RETRY,  # noqa: E402
                   ROI, SAVE, TOUR, State, piece, savegame)

# A wall of pawns across the board, every pawn blocked by the one in front
# of it and none able to take: the empty squares in the wall are covered by
# the other side's pawns, so neither king can cross it.
WALL_WHITE = ["a5", "b4", "c5", "d4", "e5", "f4", "g5", "h4"]
WALL_BLACK = ["a6", "b5", "c6", "d5", "e6", "f5", "g6", "h5"]
PIECES = ([piece(PION, True, s) for s in WALL_WHITE]
          + [piece(TOUR, True, "a1"), piece(ROI, True, "e1")]
          + [piece(PION, False, s) for s in WALL_BLACK] + [piece(ROI, False, "e8")])

PROMPT_BYTES = PROMPT.encode("cp850")
RETRY_BYTES = RETRY.encode("cp850")
FAREWELL_BYTES = FAREWELL.encode("cp850")
MOVE_LIMIT_BYTES = MOVE_LIMIT.encode("cp850")
BOARD = re.compile(rb"Blancs\n(.*)\nNoirs \n(.*)\n")
ENTRY = re.compile(rb"\(([A-H])([1-8])\)(\w+) ")

# Whole run, and the wait for any one answer of the program.
TOTAL_TIME = 300.0
ANSWER_TIME = 30.0
# Peak resident memory in kB: the whole program, and its growth between the
# tenth move and the end.
PEAK_LIMIT_KB = 50 * 1024
GROWTH_LIMIT_KB = 2 * 1024
MOVES = 100
DEEPEST = b"profondeur d'analyse: 5 Temps (h:mn:s )Machine total="


class Failure(Exception):
    pass


class Program:
    """The binary under faketime, talked to through pipes."""

    def __init__(self, binary, directory):
        self.process = subprocess.Popen(
            ["faketime", "-f", FROZEN_TIME, binary, "B", "p3"], cwd=directory,
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            env=environment())
        self.output = b""
        self.read_to = 0
        self.deadline = time.monotonic() + TOTAL_TIME

    def send(self, data: bytes) -> None:
        self.process.stdin.write(data)
        self.process.stdin.flush()

    def wait_for(self, *markers: bytes) -> bytes:
        """Reads until one of the markers appears after what was read
        before; answers the marker (b"" when the program ended first)."""
        limit = min(self.deadline, time.monotonic() + ANSWER_TIME)
        while True:
            found = [(self.output.find(m, self.read_to), m) for m in markers]
            found = [(i, m) for i, m in found if i >= 0]
            if found:
                i, m = min(found)
                self.read_to = i + len(m)
                return m
            remaining = limit - time.monotonic()
            if remaining <= 0:
                raise Failure("no answer in time; the output ends with:\n"
                              + self.output[-1500:].decode("cp850"))
            ready, _, _ = select.select([self.process.stdout], [], [], remaining)
            if ready:
                chunk = os.read(self.process.stdout.fileno(), 65536)
                if not chunk:
                    return b""
                self.output += chunk

    def peak_kb(self) -> int:
        with open(f"/proc/{self.process.pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        raise Failure("no VmHWM in /proc")

    def finish(self):
        self.process.stdin.close()
        try:
            self.process.wait(timeout=ANSWER_TIME)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise Failure("the program did not end")
        self.output += self.process.stdout.read()
        return self.process.returncode, self.process.stderr.read()


def board(output: bytes):
    """The last board listing: {(col, row): (white, name)}."""
    listings = BOARD.findall(output)
    if not listings:
        raise Failure("no board listing in the output")
    white, black = listings[-1]
    squares = {}
    for colour, text in ((True, white), (False, black)):
        for letter, digit, name in ENTRY.findall(text):
            squares[(ord(letter) - 64, int(digit))] = (colour, name.decode())
    return squares


def steps(square):
    for dc in (-1, 0, 1):
        for dr in (-1, 0, 1):
            to = (square[0] + dc, square[1] + dr)
            if (dc, dr) != (0, 0) and 1 <= to[0] <= 8 and 1 <= to[1] <= 8:
                yield to


def moved(squares, origin, to):
    after = dict(squares)
    after[to] = after.pop(origin)
    return frozenset(after.items())


def attacked_by(squares, white):
    """The squares that the side's pieces (kings and pawns here) reach."""
    reached = set()
    for (col, row), (colour, name) in squares.items():
        if colour != white:
            continue
        if name == "roi":
            reached.update(steps((col, row)))
        elif name == "pion":
            ahead = row + (1 if white else -1)
            reached.update({(col - 1, ahead), (col + 1, ahead)})
    return reached


def king_steps(squares, white):
    king = next(s for s, (colour, name) in squares.items() if colour == white and name == "roi")
    banned = attacked_by(squares, not white)
    return king, [to for to in steps(king)
                  if to not in banned and not (to in squares and squares[to][0] == white)]


def rook_steps(squares):
    """The white rook's moves that stay behind the wall (rows 1 to 3): past
    it, a pawn would take it and the wall would open."""
    rook = next(s for s, (colour, name) in squares.items() if colour and name == "tour")
    targets = []
    for dc, dr in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        to = (rook[0] + dc, rook[1] + dr)
        while 1 <= to[0] <= 8 and 1 <= to[1] <= 3 and to not in squares:
            targets.append(to)
            to = (to[0] + dc, to[1] + dr)
    return rook, targets


def human_moves(squares, seen):
    """The human's moves, best first, as (origin, destination). The game is
    drawn when a position stands for the third time, and when every move of
    the machine leads back to a position of the game. A move is safe when
    neither the position it makes nor any that a reply of the other king
    makes from there has stood twice already, and some reply leads to a new
    position. Among safe moves, those leaving the machine the most new
    positions come first, then those near the positions seen least, then a
    fixed order."""
    king, king_targets = king_steps(squares, True)
    rook, rook_targets = rook_steps(squares)
    ranked = []
    for origin, to in [(king, t) for t in king_targets] + [(rook, t) for t in rook_targets]:
        after = dict(squares)
        after[to] = after.pop(origin)
        here = seen.get(frozenset(after.items()), 0)
        other, replies = king_steps(after, False)
        counts = [seen.get(moved(after, other, reply), 0) for reply in replies]
        fresh = counts.count(0)
        ranked.append((max([here] + counts) >= 2 or fresh == 0, -fresh, here + sum(counts),
                       origin, to))
    ranked.sort()
    return [entry[-2:] for entry in ranked]


def text(square) -> bytes:
    return f"{chr(square[0] + 96)}{square[1]}\n".encode()


def count(seen, squares) -> None:
    key = frozenset(squares.items())
    seen[key] = seen.get(key, 0) + 1


def play(binary: str, directory: str):
    program = Program(binary, directory)
    # How often each position stood at the start of a half-move: the
    # program's history, which decides a draw by repetition.
    seen = {}
    peaks = []
    moves = 0
    try:
        marker = program.wait_for(PROMPT_BYTES, FAREWELL_BYTES)
        while marker == PROMPT_BYTES:
            squares = board(program.output[:program.read_to])
            count(seen, squares)
            peaks.append(program.peak_kb())
            for origin, to in human_moves(squares, seen):
                program.send(text(origin) + text(to))
                # Refused: the retry question; played: the machine answers
                # and the next prompt (or the end) comes.
                marker = program.wait_for(RETRY_BYTES, PROMPT_BYTES, FAREWELL_BYTES)
                if marker != RETRY_BYTES:
                    break
                program.send(b"O\n")
                if program.wait_for(PROMPT_BYTES) != PROMPT_BYTES:
                    raise Failure("no prompt after the retry")
            else:
                raise Failure("the human has no move")
            moves += 1
            seen[moved(squares, origin, to)] = seen.get(moved(squares, origin, to), 0) + 1
    finally:
        status, errors = program.finish()
    return program.output, status, errors, moves, peaks


def sanitized(binary: str) -> bool:
    with open(binary, "rb") as f:
        return b"__asan_init" in f.read()


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    if faketime_missing():
        print(f"FAIL: {faketime_missing()}")
        return 1
    binary = os.path.abspath(sys.argv[1])
    directory = tempfile.mkdtemp(prefix="morvath-long-")
    failures = []
    try:
        with open(os.path.join(directory, SAVE), "w") as f:
            f.write(savegame(PIECES, State(verbosite=2)))
        with open(os.path.join(directory, PARAMS), "w") as f:
            f.write(DEFAULT_PARAMS)
        try:
            output, status, errors, moves, peaks = play(binary, directory)
        except Failure as e:
            print(f"FAIL long play: {e}")
            print("0 passed, 1 failed")
            return 1
        if status != 0:
            failures.append(f"exit status {status}, expected 0")
        if errors:
            failures.append("standard error is not empty:\n" + errors.decode("utf-8", "replace"))
        if not output.endswith(MOVE_LIMIT_BYTES + FAREWELL_BYTES):
            failures.append("the game does not end at the move limit; it ends with:\n"
                            + output[-1500:].decode("cp850"))
        if moves != MOVES:
            failures.append(f"the human played {moves} moves, expected {MOVES}")
        if f"Tour {MOVES} ".encode() not in output:
            failures.append(f"no Tour {MOVES}")
        # Quick moves raise the depth from 3 to its top, base depth plus 2.
        if DEEPEST not in output:
            failures.append("the machine never searched at depth 5")
        if sanitized(binary):
            print("sanitizer build: memory bounds not checked")
        elif len(peaks) > 10:
            print(f"peak memory: {peaks[10]} kB at move 11, {peaks[-1]} kB at move {len(peaks)}")
            if peaks[-1] > PEAK_LIMIT_KB:
                failures.append(f"peak memory {peaks[-1]} kB, above {PEAK_LIMIT_KB} kB")
            if peaks[-1] - peaks[10] > GROWTH_LIMIT_KB:
                failures.append(f"peak memory grew by {peaks[-1] - peaks[10]} kB over the game")
    finally:
        shutil.rmtree(directory, ignore_errors=True)
    for failure in failures:
        print("FAIL long play: " + failure.replace("\n", "\n  "))
    print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
