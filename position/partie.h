#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "position/listes.h"
#include "position/piece.h"

// The game state.
struct Partie {
    int32_t verbosite = 1;
    int32_t profondeur = 3;
    bool humain = true;        // colour played by the human
    bool trait = true;         // side to move
    int32_t roqueblancs = -10; // move number at which white castled
    int32_t roquenoirs = -10;
    int32_t tour = 0;

    Partie() { reinitialise(); }

    // A fresh game: keeps verbosity and depth.
    void reinitialise() {
        humain = true;
        trait = true;
        roqueblancs = -10;
        roquenoirs = -10;
        tour = 0;
    }

    static std::string nomcouleur(bool couleur) { return couleur ? "Blancs" : "noirs"; }
    std::string couleurhumain() const { return nomcouleur(humain); }
};

// A history entry: a copy of the piece list, then a copy of the game state.
// The piece list keeps up to 32 pieces inline, so that the search can push
// entries without touching the heap.
using Etape = std::pair<ListePieces, Partie>;
