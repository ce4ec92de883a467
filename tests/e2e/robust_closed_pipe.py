#!/usr/bin/env python3
"""A reader that goes away: standard output is a pipe whose reader closes it
after the first bytes. The program must still play on to the end of its
input, leave its files whole and exit 0.

    robust_closed_pipe.py BINARY
"""

import os
import subprocess
import sys
import tempfile


def main():
    binary = sys.argv[1]
    failures = []
    for args, entree in ((["-h"], b""), (["B", "p1", "c"], b"e2\ne4\nd2\nd4\nS\n")):
        with tempfile.TemporaryDirectory() as dossier:
            lecture, ecriture = os.pipe()
            os.close(lecture)  # nobody will ever read what the program writes
            proc = subprocess.run([binary] + args, input=entree, stdout=ecriture,
                                  stderr=subprocess.PIPE, cwd=dossier, timeout=60)
            os.close(ecriture)
            if proc.returncode != 0:
                failures.append(f"{args}: exit status {proc.returncode}")
            with open(os.path.join(dossier, "morvath_sauvegarde.mrv"), "rb") as f:
                lignes = f.read().split(b"\n")
            if len(lignes) != 201 or lignes[-1] != b"":
                failures.append(f"{args}: saved game of {len(lignes) - 1} lines")
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
