#!/usr/bin/env python3
"""Guards the search's tree: runs the benchmark on its built-in set at
shallow depths and compares every line but the times with bench/attendu.txt.

    garde.py MORVATH_BENCH [--ecris]

A change of a chosen move, a mate indicator, a stalemate flag or a node count
fails with the lines that changed. --ecris rewrites bench/attendu.txt from
the binary instead (read the difference before committing it).

Exit status: 0 when every line agrees (or the file was written), 1 otherwise.
"""

import argparse
import os
import re
import subprocess
import sys

ICI = os.path.dirname(os.path.abspath(__file__))
ATTENDU = os.path.join(ICI, "attendu.txt")
# Shallow enough to run in a fraction of a second in a Release build, deep
# enough that every case goes through captures, checks and cut-offs.
ARGUMENTS = ["--depths", "2-4", "--seed", "1"]
DUREE = re.compile(r"\s+ms\s+\S+$")


def sans_durees(sortie: str) -> list:
    """The lines of the benchmark without what depends on the machine: the
    time of each case and the total."""
    lignes = []
    for ligne in sortie.splitlines():
        if ligne.startswith("total "):
            continue
        lignes.append(DUREE.sub("", ligne))
    return lignes


def main() -> int:
    analyse = argparse.ArgumentParser(description=__doc__,
                                      formatter_class=argparse.RawDescriptionHelpFormatter)
    analyse.add_argument("bench")
    analyse.add_argument("--ecris", action="store_true",
                         help="rewrite bench/attendu.txt from the binary")
    options = analyse.parse_args()

    commande = [options.bench] + ARGUMENTS
    resultat = subprocess.run(commande, capture_output=True, text=True, timeout=120)
    if resultat.returncode != 0 or resultat.stderr:
        print(f"FAIL: {' '.join(commande)} exited with status {resultat.returncode}")
        print(resultat.stderr, end="")
        return 1
    obtenu = sans_durees(resultat.stdout)

    if options.ecris:
        with open(ATTENDU, "w") as f:
            f.write("\n".join(obtenu) + "\n")
        print(f"wrote {ATTENDU} ({len(obtenu)} lines)")
        return 0

    with open(ATTENDU) as f:
        attendu = f.read().splitlines()
    ecarts = []
    for numero in range(max(len(attendu), len(obtenu))):
        a = attendu[numero] if numero < len(attendu) else "(no line)"
        o = obtenu[numero] if numero < len(obtenu) else "(no line)"
        if a != o:
            ecarts.append((numero + 1, a, o))
    if not ecarts:
        print(f"ok   {len(obtenu)} lines agree with {ATTENDU}")
        return 0
    print(f"FAIL: {' '.join(commande)} differs from {ATTENDU}:")
    for numero, a, o in ecarts:
        print(f"  line {numero}")
        print(f"    expected: {a}")
        print(f"    actual:   {o}")
    print("If the change of the searched tree is meant, rewrite the file with "
          f"{sys.argv[0]} {options.bench} --ecris")
    return 1


if __name__ == "__main__":
    sys.exit(main())
