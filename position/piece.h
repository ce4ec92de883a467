#pragma once
#include <cstdint>

#include "position/case.h"

enum TypePiece : int32_t { PION = 0, CAVALIER = 1, FOU = 2, TOUR = 3, REINE = 4, ROI = 5 };

// Material value by kind code; any other code is worth 0.
// Twin: Valeurs (engine/evaluation.cpp), grouping checked by static_assert; tied by evaluation_croisee_test.cpp.
constexpr int valeurtype(int32_t type) {
    switch (type) {
    case PION: return 10;
    case CAVALIER: return 30;
    case FOU: return 30;
    case TOUR: return 50;
    case REINE: return 90;
    case ROI: return 10;
    default: return 0;
    }
}

// A colour's index in the tables kept by colour: 1 white, 0 black.
inline int indicecouleur(bool couleur) { return couleur ? 1 : 0; }

// One of the pieces of the position. A captured piece stays in the list.
struct Piece {
    int32_t type = PION;
    bool couleur = true;       // true = white
    bool prise = false;        // captured
    int32_t derniertour = 0;   // move number of its last move, negated after a double step
    Case position;

    // derniertour is deliberately left out: positions repeat whatever the stamps.
    bool operator==(const Piece& p) const {
        return couleur == p.couleur && prise == p.prise && type == p.type &&
               position == p.position;
    }
    bool operator!=(const Piece& p) const { return !(*this == p); }

    int donnetype() const { return type; }
    void fixetype(int valeur) { type = valeur; }
    int valeur() const { return valeurtype(type); }
};
