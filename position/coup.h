#pragma once
#include <string>

#include "position/case.h"

// A move: two squares and the outcome indicators that the search and the
// half-move set.
struct Coup {
    Case depart;
    Case arrivee;
    bool mat = false;      // never set by any rule; carried by copies
    bool pat = false;      // a played move with this flag ends the game as a draw
    int32_t meneaumat = 0; // +1 leads to a mate won, -1 to a mate lost

    Coup() = default;
    Coup(const Case& d, const Case& a) : depart(d), arrivee(a) {}

    bool estvalide() const { return depart.estvalide() && arrivee.estvalide(); }
    std::string texte() const { return depart.texte() + " " + arrivee.texte(); }
    // The move takes a pawn to row 1 or 8 (looks up the piece on depart).
    bool estpromotion() const;
};
