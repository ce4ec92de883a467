#pragma once
#include <cstdint>

struct Plateau;

// Weighted score of one side in the current position (weights from
// ponderations(), keys 0..5). Sums wrap in 32 bits.
int evalue(bool couleur);
// evalue(couleur) - evalue(!couleur).
int bilan(bool couleur);

// The same score computed term by term from the generators' lists: slower,
// kept as the reference that the fast form is checked against.
// Twin: evalue, bilanplateau, Feuilles::bilan; tied by evaluation_croisee_test.cpp and recherche_reference_test.cpp.
int evaluelitterale(bool couleur);

// bilan on the position that b describes (pieces() as it stands).
int bilanplateau(const Plateau& b, bool couleur);

// The search scores the leaves below one position move by move: each leaf
// differs from that parent by one move, so the sums of the pieces that the
// move neither changed nor touched are taken from the parent.
struct Feuilles {
    bool pret = false;
    // By index in pieces(), for the uncaptured pieces other than kings: the
    // squares a piece controls, the values of the enemies and of the own
    // pieces other than kings on them.
    uint64_t masque[64];
    uint32_t attaque[64];
    uint32_t defense[64];
    uint64_t controleurs[64];  // by square: the pieces whose squares include it
    uint64_t membres[2] = {0, 0}; // by colour: those pieces
    uint64_t lignes = 0;          // those that move along lines
    uint32_t totalattaque[2] = {0, 0}, totaldefense[2] = {0, 0}, totalentrees[2] = {0, 0};

    // Gathers the parent's sums; parent describes pieces() as it stands.
    void prepare(const Plateau& parent);
    // bilan on a leaf b, reached from the parent by a move that changed the
    // pieces changees (nchangees of them; -1 when unknown) and the squares
    // touchees (where a piece left, arrived or was taken).
    int bilan(const Plateau& b, bool couleur, uint64_t touchees, const int8_t* changees, int nchangees) const;
    // Whether the sums that bilan takes over from the parent for that leaf are
    // those of a count of every piece of b. With MORVATH_VERIFIE defined (the
    // sanitizer build) bilan aborts when they are not.
    bool sommesexactes(const Plateau& b, uint64_t touchees, const int8_t* changees, int nchangees) const;
};

// While a search runs the weights stay as they are: gardepoids(true) lets the
// evaluation keep them after its first read, gardepoids(false) ends that.
void gardepoids(bool garder);
