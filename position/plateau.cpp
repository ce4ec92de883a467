// Building the snapshot from pieces() and keeping it up to date as the
// search plays and takes back its moves.
#include "position/plateau.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "position/etat.h"
#include "position/plateauinterne.h"

namespace {

// Kind codes 0..5 have a set each; any other code shares the last one.
inline int indicegenre(int32_t type) { return (type >= PION && type <= ROI) ? type : 6; }

} // namespace

void Plateau::construit() {
    std::memset(occupant, -1, sizeof occupant);
    tous = camp[0] = camp[1] = 0;
    std::memset(genre, 0, sizeof genre);
    roi[0] = roi[1] = -1;
    regulier = true;
    const std::vector<Piece>& liste = pieces();
    const int n = static_cast<int>(liste.size());
    if (n > 64) {
        regulier = false;
        return;
    }
    for (int i = 0; i < n; ++i) {
        const Piece& p = liste[i];
        if (p.prise) continue;
        if (!surechiquier(p.position.colonne, p.position.rangee)) {
            regulier = false;
            return;
        }
        const int sq = casede(p.position);
        if (occupant[sq] >= 0) {
            regulier = false;
            return;
        }
        const int c = indicecouleur(p.couleur);
        occupant[sq] = static_cast<int8_t>(i);
        const uint64_t b = bitcase(sq);
        tous |= b;
        camp[c] |= b;
        genre[c][indicegenre(p.type)] |= b;
        if (p.type == ROI && roi[c] < 0) roi[c] = i;
    }
}

void Plateau::suit(const Plateau& precedent, const int8_t* indices, int n, const Piece* avant) {
    *this = precedent;
    if (!precedent.regulier) {
        construit();
        return;
    }
    const std::vector<Piece>& liste = pieces();
    for (int j = 0; j < n; ++j) {
        const Piece& a = avant[j];
        const Piece& p = liste[indices[j]];
        if (a.prise != p.prise && (a.type == ROI || p.type == ROI)) {
            construit();
            return;
        }
        if (a.prise) continue;
        const int sq = casede(a.position);
        const uint64_t b = ~bitcase(sq);
        const int c = indicecouleur(a.couleur);
        occupant[sq] = -1;
        tous &= b;
        camp[c] &= b;
        genre[c][indicegenre(a.type)] &= b;
    }
    for (int j = 0; j < n; ++j) {
        const Piece& p = liste[indices[j]];
        if (p.prise) continue;
        if (!p.position.estvalide() || occupant[casede(p.position)] >= 0) {
            construit();
            return;
        }
        const int sq = casede(p.position);
        const uint64_t b = bitcase(sq);
        const int c = indicecouleur(p.couleur);
        occupant[sq] = indices[j];
        tous |= b;
        camp[c] |= b;
        genre[c][indicegenre(p.type)] |= b;
    }
#ifdef MORVATH_VERIFIE
    // The checking build compares every update made in place with a snapshot
    // built afresh (the roads above that rebuild are construit itself).
    if (!decritpieces()) {
        std::fprintf(stderr, "Plateau::suit : l'instantane ne decrit plus pieces() apres %d pieces changees\n", n);
        std::abort();
    }
#endif
}

bool Plateau::decritpieces() const {
    Plateau frais;
    frais.construit();
    if (regulier != frais.regulier) return false;
    // Of an irregular snapshot nothing but the flag is ever read.
    if (!regulier) return true;
    return std::memcmp(occupant, frais.occupant, sizeof occupant) == 0 && tous == frais.tous &&
           camp[0] == frais.camp[0] && camp[1] == frais.camp[1] &&
           std::memcmp(genre, frais.genre, sizeof genre) == 0 && roi[0] == frais.roi[0] && roi[1] == frais.roi[1];
}

