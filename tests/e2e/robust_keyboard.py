#!/usr/bin/env python3
"""Keyboard fuzzing: whatever a person types, the program ends in time,
exits 0, and leaves two files that it reads back.

    robust_keyboard.py BINARY [--cases N] [--seed S] [--jobs J]

Every case runs the binary in a fresh directory with the clock frozen, as
`morvath B p1` or `morvath N p1` (some with the option c, some at another
verbosity), on a generated standard input: random bytes, NUL and bytes above
127, very long lines, lines without Enter, commands in bulk, retry answers,
plausible moves, and a fixed script cut short at every byte. One generated
case in four without c starts from a damaged saved game. Then it checks:
exit status 0 within the time bound, nothing on standard error (a sanitizer
report goes there), the farewell line at the end, exactly the two files left
(no temporary file), the parameter file as created, the saved game as the
program writes one (or the damaged one untouched); and a second run on the
files left, with empty input, loads the saved game ("Partie charg...") and
writes nothing.

The generated cases come from fixed seeds; a failure prints its seed, and
--seed S runs that case alone. MORVATH_FUZZ_CASES (or --cases) sets how many
generated cases run (300 by default).

Exit status: 0 when every case passed, 1 on a failure or when faketime is
missing.
"""

import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass
from typing import List, Optional

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from harness import FROZEN_TIME, environment, faketime_missing  # noqa: E402
from texts import DEFAULT_PARAMS, FAREWELL, PARAMS, SAVE, START  # noqa: E402

BASE_SEED = 20260101
DEFAULT_CASES = 300
TIMEOUT = 10.0

LOADED_MARK = "Partie chargée depuis ".encode("cp850")
FAREWELL_BYTES = FAREWELL.encode("cp850")
START_BYTES = START.encode("cp850")

ARGUMENTS = [
    ["B", "p1"],
    ["N", "p1"],
    ["B", "p1", "c"],
    ["N", "p1", "c"],
    ["B", "p1", "0"],
    ["N", "p1", "4"],
]

# A short game with every command in it, cut after each of its bytes.
SCRIPT_WHITE = b"e2\ne4\n+\n-\ns\nd2\nd5\nO\nd2\nd4\nR\nl\ng1\nf3\nx\n"
SCRIPT_BLACK = b"e7\ne5\nS\nb8\nc6\nr\ne7\ne9\no\ng8\nf6\n"


@dataclass
class Fuzz:
    name: str
    args: List[str]
    stdin: bytes
    seed: Optional[int] = None
    # A saved game put in the directory first (a fresh start otherwise).
    saved: Optional[bytes] = None


# --- Generators: each answers the bytes of one standard input. -------------

def square(rng: random.Random, plausible: bool = True, always: bool = False) -> bytes:
    """Two characters of a square, mostly on the board, in either case."""
    if plausible and (always or rng.random() < 0.9):
        letter = rng.choice("abcdefghABCDEFGH")
        digit = rng.choice("12345678")
    else:
        letter = chr(rng.randrange(32, 127))
        digit = chr(rng.randrange(32, 127))
    return (letter + digit).encode("latin-1")


def attempt(rng: random.Random, plausible: bool = False) -> bytes:
    """One move: origin, Enter, destination, Enter; some of them close to
    the start position's moves so that games get going. A plausible one has
    two squares on the board, so it is read whole."""
    if rng.random() < 0.5:
        col = rng.choice("abcdefgh")
        white = rng.random() < 0.5
        origin = col + ("2" if white else "7")
        dest = rng.choice("abcdefgh") + rng.choice("34" if white else "65")
        text = (origin + "\n" + dest + "\n").encode()
    elif plausible:
        text = square(rng, True, True) + b"\n" + square(rng, True, True) + b"\n"
    else:
        text = square(rng) + b"\n" + square(rng) + b"\n"
    return text


def answer(rng: random.Random) -> bytes:
    return rng.choice([b"O\n", b"o\n", b"O\n", b"o\n", b"N\n", b"\n", b"Ox\n", b"0\n"])


def gen_random_bytes(rng: random.Random) -> bytes:
    return rng.randbytes(rng.randrange(0, 3000))


def gen_nul_and_high(rng: random.Random) -> bytes:
    alphabet = [0, 0, 10, 13, 0x80, 0x82, 0x85, 0xC3, 0xA9, 0xFF, 0xFE, 0x9F]
    out = bytearray()
    for _ in range(rng.randrange(1, 600)):
        if rng.random() < 0.3:
            out += attempt(rng) + answer(rng)
        else:
            out.append(rng.choice(alphabet) if rng.random() < 0.7 else rng.randrange(128, 256))
    return bytes(out)


def gen_long_lines(rng: random.Random) -> bytes:
    out = b""
    for _ in range(rng.randrange(1, 4)):
        unit = rng.choice([b"e", b"E2", b"e2e4", b"O", b"o\n", b"\0", b"\xff", b"-", b" "])
        out += unit * rng.randrange(1000, 100000 // len(unit))
        if rng.random() < 0.5:
            out += b"\n"
        out += attempt(rng) + answer(rng)
    return out


def gen_without_enter(rng: random.Random) -> bytes:
    """Squares and answers run together, with no or few line ends."""
    out = b""
    for _ in range(rng.randrange(1, 200)):
        out += rng.choice([square(rng), square(rng), b"O", b"o", b"N", b"\r", b"S", b"-"])
    if rng.random() < 0.3:
        out += b"\n"
    return out


def gen_commands_bulk(rng: random.Random) -> bytes:
    """Commands only: the depth can climb to its top here, since no move is
    ever accepted afterwards for the machine to search."""
    out = b""
    for _ in range(rng.randrange(1, 300)):
        c = rng.choice(b"+-LRSlrs")
        out += bytes([c])
        # Mostly one per line; sometimes as the second character of a square.
        out += rng.choice([b"\n", b"\n", b"\n", b"\r\n", bytes([rng.choice(b"+-LRS")]) + b"\n"])
    return out


def gen_answers(rng: random.Random) -> bytes:
    out = b""
    for _ in range(rng.randrange(1, 150)):
        out += attempt(rng) + answer(rng)
    return out


# After a move, the input is either at the retry question (the move was
# refused) or at the next origin prompt (it was played). From both, these
# five characters lead to the origin prompt: at the question, O says yes, the
# dash is dropped, then O and the dash make a square whose row character is a
# command, which runs and prompts again; at the prompt, the same square comes
# first and the final O is dropped after the second dash. So a game typed
# blind goes on whatever the machine answers.
RESYNC = b"O-O-O"


def gen_game(rng: random.Random) -> bytes:
    """Many plausible moves, each followed by the resynchronising yes, with a
    few commands (reload, take back, save) between them."""
    out = b""
    for _ in range(rng.randrange(50, 1500)):
        if rng.random() < 0.03:
            out += rng.choice([b"L\n", b"R\n", b"S\n", b"l\n", b"r\n", b"s\n"])
        out += attempt(rng, plausible=True) + RESYNC
    if rng.random() < 0.3:
        out = out[:rng.randrange(len(out) + 1)]
    return out


def gen_mixed(rng: random.Random) -> bytes:
    parts = [rng.choice(GENERATORS[:-1])(rng) for _ in range(rng.randrange(2, 5))]
    return b"".join(p[:2000] for p in parts)


GENERATORS = [gen_random_bytes, gen_nul_and_high, gen_long_lines, gen_without_enter,
              gen_commands_bulk, gen_answers, gen_game, gen_mixed]


def without_deepening(data: bytes, rng: random.Random) -> bytes:
    """Each + raises the base depth and the depth; a machine move at depth 8
    takes hours. Outside the commands-only inputs a + becomes another
    command, so the search stays at depth 3 or less and every case is quick."""
    return data.replace(b"+", b"-") if rng.random() < 0.5 else data.replace(b"+", b"S")


def damaged_save(rng: random.Random) -> bytes:
    """A saved game as a hand edit or a damaged disk may leave it: odd
    counts, kinds, squares, flags and stamps, blank and CR characters, words,
    a file cut short. Values stay small where a reload could pick them up as
    the depth, so that no search runs deeper than the game's own."""
    pieces = rng.randrange(0, 13)
    values = []
    for _ in range(pieces):
        values += [rng.choice([0, 1, 2, 3, 4, 5, 5, -1, 6]), rng.choice([0, 1, 2]),
                   rng.choice([0, 0, 0, 1]), rng.randrange(-3, 4),
                   rng.randrange(0, 9) if rng.random() < 0.9 else rng.choice([-1, 9]),
                   rng.randrange(0, 9) if rng.random() < 0.9 else rng.choice([-1, 9])]
    values += [rng.randrange(0, 5), rng.randrange(1, 4), rng.randrange(2), rng.randrange(2),
               rng.choice([-10, 0, 3]), rng.choice([-10, 0, 3]), rng.randrange(0, 99)]
    count = pieces if rng.random() < 0.7 else rng.choice([0, -1, pieces + 1, 40, 2 ** 33])
    if count != pieces:
        # Misread blocks put any value anywhere, the depth's line included.
        values = [min(v, 3) for v in values]
    words = [str(count)] + [str(v) for v in values]
    if rng.random() < 0.2:
        words[rng.randrange(len(words))] = rng.choice(["x", "", "-", "+3", "0x1"])
    text = "".join(w + rng.choice(["\n", "\n", "\n", "\r\n", " ", "\t"]) for w in words)
    if rng.random() < 0.2:
        text = text[:rng.randrange(len(text) + 1)]
    return text.encode()


def generated(seed: int) -> Fuzz:
    rng = random.Random(seed)
    generator = GENERATORS[seed % len(GENERATORS)]
    args = ARGUMENTS[(seed // len(GENERATORS)) % len(ARGUMENTS)]
    data = generator(rng)
    if generator is not gen_commands_bulk:
        data = without_deepening(data, rng)
    name = f"{generator.__name__[4:]} {' '.join(args)}"
    saved = None
    # One case in four starts from a damaged saved game, which only a new
    # game (option c) would replace.
    if "c" not in args and rng.random() < 0.25:
        saved = damaged_save(rng)
        name += ", damaged saved game"
    return Fuzz(name, list(args), data, seed, saved)


def truncations() -> List[Fuzz]:
    cases = []
    for args, script in ((["B", "p1"], SCRIPT_WHITE), (["N", "p1", "c"], SCRIPT_BLACK)):
        for end in range(len(script) + 1):
            cases.append(Fuzz(f"{' '.join(args)} script cut at byte {end}", args, script[:end]))
    return cases


# --- Running and checking ----------------------------------------------------

def run(binary: str, args: List[str], stdin: bytes, directory: str):
    command = ["faketime", "-f", FROZEN_TIME, binary] + args
    return subprocess.run(command, cwd=directory, input=stdin, capture_output=True,
                          timeout=TIMEOUT, env=environment())


def check_saved_game(data: bytes, pieces: Optional[int]) -> Optional[str]:
    """As the program writes it: a count, six lines per piece, seven lines of
    state, each a decimal number; `pieces` is the count expected, if known."""
    lines = data.split(b"\n")
    try:
        values = [int(line) for line in lines[:-1]]
    except ValueError:
        return "the saved game holds a line that is not a number"
    if lines[-1] != b"" or not values or not 0 <= values[0] <= 32 \
            or len(values) != 8 + 6 * values[0]:
        return f"the saved game is no file the program writes: {data[:200]!r}"
    if pieces is not None and values[0] != pieces:
        return f"the saved game counts {values[0]} pieces, expected {pieces}"
    return None


def check_run(result, what: str) -> List[str]:
    failures = []
    if result.returncode != 0:
        failures.append(f"{what}: exit status {result.returncode}, expected 0")
    if result.stderr:
        failures.append(f"{what}: standard error is not empty:\n"
                        + result.stderr.decode("utf-8", "replace")[-4000:])
    if not result.stdout.startswith(START_BYTES):
        failures.append(f"{what}: the output does not begin with the version line")
    if not result.stdout.endswith(FAREWELL_BYTES):
        failures.append(f"{what}: the output does not end with the farewell; it ends with "
                        + repr(result.stdout[-300:]))
    return failures


def run_case(binary: str, case: Fuzz) -> List[str]:
    directory = tempfile.mkdtemp(prefix="morvath-fuzz-")
    try:
        if case.saved is not None:
            with open(os.path.join(directory, SAVE), "wb") as f:
                f.write(case.saved)
        try:
            first = run(binary, case.args, case.stdin, directory)
        except subprocess.TimeoutExpired:
            return [f"no end within {TIMEOUT} s"]
        failures = check_run(first, "run")
        entries = sorted(os.listdir(directory))
        if entries != sorted([SAVE, PARAMS]):
            failures.append(f"entries left: {entries}, expected the two files")
            return failures
        files = {}
        for name in entries:
            with open(os.path.join(directory, name), "rb") as f:
                files[name] = f.read()
        if files[PARAMS] != DEFAULT_PARAMS.encode():
            failures.append(f"the parameter file holds {files[PARAMS]!r}")
        # A damaged saved game stays as it is unless the game was saved.
        if case.saved is None or files[SAVE] != case.saved:
            problem = check_saved_game(files[SAVE], None if case.saved is not None else 32)
            if problem:
                failures.append(problem)

        # The files left are read back as they are, and not rewritten.
        try:
            second = run(binary, ["B", "p1"], b"", directory)
        except subprocess.TimeoutExpired:
            return failures + [f"second run: no end within {TIMEOUT} s"]
        failures += check_run(second, "second run")
        if LOADED_MARK not in second.stdout:
            failures.append("second run: the saved game was not loaded")
        for name, data in files.items():
            with open(os.path.join(directory, name), "rb") as f:
                if f.read() != data:
                    failures.append(f"second run: {name} was rewritten")
        if sorted(os.listdir(directory)) != entries:
            failures.append(f"second run: entries left: {sorted(os.listdir(directory))}")
        return failures
    finally:
        shutil.rmtree(directory, ignore_errors=True)


def keep_input(case: Fuzz) -> str:
    """Writes the case's input (and its saved game) where it can be looked at."""
    fd, path = tempfile.mkstemp(prefix="morvath-fuzz-input-", suffix=".bin")
    with os.fdopen(fd, "wb") as f:
        f.write(case.stdin)
    if case.saved is not None:
        with open(path[:-len(".bin")] + ".mrv", "wb") as f:
            f.write(case.saved)
        return path + " and .mrv"
    return path


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("binary")
    parser.add_argument("--cases", type=int,
                        default=int(os.environ.get("MORVATH_FUZZ_CASES", DEFAULT_CASES)))
    parser.add_argument("--seed", type=int, help="run only the generated case of this seed")
    parser.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 2))
    options = parser.parse_args()
    if faketime_missing():
        print(f"FAIL: {faketime_missing()}")
        return 1

    binary = os.path.abspath(options.binary)
    if options.seed is not None:
        cases = [generated(options.seed)]
    else:
        cases = truncations() + [generated(BASE_SEED + i) for i in range(options.cases)]

    failed = 0
    with ThreadPoolExecutor(max_workers=max(1, options.jobs)) as pool:
        for case, failures in zip(cases, pool.map(lambda c: run_case(binary, c), cases)):
            if not failures:
                continue
            failed += 1
            print(f"FAIL {case.name} ({len(case.stdin)} bytes of input, kept in "
                  f"{keep_input(case)})")
            if case.seed is not None:
                print(f"  replay: {sys.argv[0]} {binary} --seed {case.seed}")
            for failure in failures:
                print("  " + failure.replace("\n", "\n  "))
    print(f"{len(cases) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
