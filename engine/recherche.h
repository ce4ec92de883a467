#pragma once
#include <cstdint>

#include "position/coup.h"

struct Plateau;
struct Feuilles;
struct Changements;

// Number of nodes searched by the last search.
extern int nbnoeuds;

// A search node; valeur is the bound on creation and the node's value after
// cherche(), always from the searching side's point of view.
struct Noeud {
    bool couleur = true;   // side that made the move leading here
    bool minimise = true;
    int valeur = 0;
    int niveau = 0;
    Coup coup;

    Noeud() = default;
    Noeud(bool c, bool m, int v, int n, Coup cp)
        : couleur(c), minimise(m), valeur(v), niveau(n), coup(cp) {}

    int cherche();

private:
    // cherche() on the position that ici describes; a leaf reached from a
    // parent whose sums feuilles holds is scored from them.
    int explore(const Plateau& ici, const Feuilles* feuilles, uint64_t touchees, const Changements* faits);
    void developpe(const Plateau& ici);
};

// Best move of side couleur (the side to move) at depth partie().profondeur.
Coup meilleurcoup(bool couleur);
