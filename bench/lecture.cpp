#include "bench/lecture.h"

#include <fstream>

#include "game/fichiers.h"
#include "position/entiers.h"
#include "position/etat.h"

bool chargeposition(const std::string& chemin, PositionSauvee& position, std::string& erreur) {
    std::ifstream flux(chemin);
    if (!flux) {
        erreur = chemin + ": cannot be opened";
        return false;
    }
    // The reader reads at most 32 blocks whatever the count says: the count is
    // peeked first so that a file claiming more is refused too.
    long long nombre = -1;
    flux >> nombre;
    flux.clear();
    flux.seekg(0);
    lispartie(flux);
    if (flux.fail()) {
        erreur = chemin + ": a value is missing, not a number or out of range";
        return false;
    }
    std::string reste;
    if (flux >> reste) {
        erreur = chemin + ": unexpected text after the game state: " + reste;
        return false;
    }
    if (nombre != static_cast<long long>(pieces().size())) {
        erreur = chemin + ": the count " + std::to_string(nombre) + " does not match the " +
                 std::to_string(pieces().size()) + " pieces read";
        return false;
    }
    for (const Piece& p : pieces()) {
        if (p.type < PION || p.type > ROI || !p.position.estvalide()) {
            erreur = chemin + ": a piece has a type or a square out of range";
            return false;
        }
    }

    position.pieces = pieces();
    position.partie = partie();
    // The reader has taken one off the move number when the human plays
    // white; the game loop adds one before every white half-move. For a file
    // saved by the program during the human's half-move, that gives the
    // number the file holds.
    if (position.partie.trait) position.partie.tour = plus32(position.partie.tour, 1);
    return true;
}
