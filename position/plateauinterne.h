#pragma once
// What the snapshot's own files share: square conversions and the castling
// and en passant tests that both a piece's destinations (reglesplateau.cpp)
// and its controlled squares (controleplateau.cpp) ask. Not for use outside
// the snapshot's files.
#include <cstdint>

#include "position/etat.h"
#include "position/generation.h"
#include "position/plateau.h"

inline int casede(const Case& c) { return numerocase(c.colonne, c.rangee); }
inline Case casenumero(int sq) { return Case(sq % 8 + 1, sq / 8 + 1); }

// Type codes outside 1..5 move as pawns.
inline int typegenere(int32_t type) { return (type >= CAVALIER && type <= ROI) ? type : PION; }

// The castling test without its last step (the opponent's reach): the king
// on its home row, the corner rook, neither moved, the squares between empty.
// occupation and cache describe the board with a king possibly hidden.
inline bool roquesansportee(const Plateau& b, const Piece& k, bool petit, uint64_t occupation, int cache) {
    const int h = k.couleur ? 1 : 8;
    if (k.position.rangee != h || k.derniertour != 0) return false;
    const uint64_t rangee = uint64_t{0xFF} << (8 * (h - 1));
    const uint64_t entre = rangee & (petit ? 0x60ULL * 0x0101010101010101ULL : 0x0EULL * 0x0101010101010101ULL);
    if (entre & occupation) return false;
    const int coin = numerocase(petit ? 8 : 1, h);
    const int t = coin == cache ? -1 : b.occupant[coin];
    if (t < 0) return false;
    const Piece& tour = pieces()[t];
    return tour.type == TOUR && tour.derniertour == 0;
}

// The squares from the king's square to the rook's, on the home row.
inline uint64_t etendue(bool petit, int h) {
    uint64_t m = 0;
    for (int c = petit ? 5 : 1; c <= (petit ? 8 : 5); ++c) m |= bitcase(numerocase(c, h));
    return m;
}

// Castling destinations that a king's own generator lists (the full test),
// queen's side first.
inline int roquescomplets(const Plateau& b, const Piece& k, PorteeDifferee& adverse, int dest[2]) {
    int n = 0;
    if (k.derniertour != 0) return 0;
    const int h = k.couleur ? 1 : 8;
    for (bool petit : {false, true}) {
        if (!roquesansportee(b, k, petit, b.tous, -1)) continue;
        if (adverse() & etendue(petit, h)) continue;
        dest[n++] = numerocase(petit ? 7 : 3, k.position.rangee);
    }
    return n;
}

// enpassantpossible(couleur, move of the pawn on sq to (colonne, devant)).
inline bool enpassantplateau(const Plateau& b, const Piece& pion, int colonne) {
    const bool couleur = pion.couleur;
    if (pion.type != PION) return false;
    const int y = pion.position.rangee;
    if (y != (couleur ? 5 : 4) || !surechiquier(colonne, y)) return false;
    const int v = b.occupant[numerocase(colonne, y)];
    if (v < 0) return false;
    const Piece& victime = pieces()[v];
    if (victime.type != PION || victime.couleur == couleur || victime.derniertour >= 0) return false;
    const int64_t t = -static_cast<int64_t>(victime.derniertour);
    const int64_t m = couleur ? static_cast<int64_t>(partie().tour) - 1 : partie().tour;
    return t >= m;
}
