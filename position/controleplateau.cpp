// Controlled squares on the snapshot: a side's reach and what one piece
// controls, as the evaluation counts them and a king's moves read them.
#include "position/plateau.h"
#include "position/plateauinterne.h"

namespace {

// The diagonal squares in front of a set of pawns of one colour: those to
// the lower column, then those to the higher column.
struct AttaquesPions {
    uint64_t cote[2];
};
AttaquesPions attaquespions(uint64_t pions, bool couleur) {
    constexpr uint64_t colonneA = 0x0101010101010101ULL;
    constexpr uint64_t colonneH = 0x8080808080808080ULL;
    if (couleur) return {{(pions & ~colonneA) << 7, (pions & ~colonneH) << 9}};
    return {{(pions & ~colonneA) >> 9, (pions & ~colonneH) >> 7}};
}

} // namespace

uint64_t atteintesplateau(const Plateau& b, bool couleur, int cache) {
    const uint64_t occupation = cache >= 0 ? b.tous & ~bitcase(cache) : b.tous;
    const uint64_t* g = b.genre[indicecouleur(couleur)];
    const AttaquesPions ap = attaquespions(g[PION] | g[6], couleur);
    uint64_t m = ap.cote[0] | ap.cote[1];
    for (uint64_t s = g[CAVALIER]; s; s &= s - 1) m |= tablesplateau.cavalier[__builtin_ctzll(s)];
    for (uint64_t s = g[FOU] | g[REINE]; s; s &= s - 1) m |= attaquesdiagonales(__builtin_ctzll(s), occupation);
    for (uint64_t s = g[TOUR] | g[REINE]; s; s &= s - 1) m |= attaquesdroites(__builtin_ctzll(s), occupation);
    for (uint64_t s = g[ROI]; s; s &= s - 1) {
        // Nested in a reach computation a king sees no attacked square: every
        // neighbour counts, and castling passes without its last test.
        const int sq = __builtin_ctzll(s);
        m |= tablesplateau.roi[sq] | roquesimbriques(b, pieces()[b.occupant[sq]], cache);
    }
    return m;
}

uint64_t roquesimbriques(const Plateau& b, const Piece& k, int cache) {
    if (k.derniertour != 0) return 0;
    const uint64_t occupation = cache >= 0 ? b.tous & ~bitcase(cache) : b.tous;
    const int y = k.position.rangee;
    uint64_t m = 0;
    if (roquesansportee(b, k, false, occupation, cache)) m |= bitcase(numerocase(3, y));
    if (roquesansportee(b, k, true, occupation, cache)) m |= bitcase(numerocase(7, y));
    return m;
}

Controle controlepiece(const Plateau& b, const Piece& p, PorteeDifferee& sansroi, PorteeDifferee& adverse) {
    Controle r;
    const int sq = casede(p.position);
    switch (typegenere(p.type)) {
    case CAVALIER: r.cases = tablesplateau.cavalier[sq]; break;
    case FOU: r.cases = attaquesdiagonales(sq, b.tous); break;
    case TOUR: r.cases = attaquesdroites(sq, b.tous); break;
    case REINE: r.cases = attaquesdroites(sq, b.tous) | attaquesdiagonales(sq, b.tous); break;
    case ROI: {
        const uint64_t voisins = tablesplateau.roi[sq];
        r.cases = voisins & b.tous;
        if (voisins & ~b.tous) r.cases |= voisins & ~b.tous & ~sansroi();
        r.entrees = comptebits(r.cases);
        int dest[2];
        const int n = roquescomplets(b, p, adverse, dest);
        for (int i = 0; i < n; ++i) {
            if (r.cases & bitcase(dest[i])) r.doubles |= bitcase(dest[i]);
            r.cases |= bitcase(dest[i]);
        }
        r.entrees += n;
        return r;
    }
    default: {
        r.cases = tablesplateau.pion[indicecouleur(p.couleur)][sq];
        r.entrees = comptebits(r.cases);
        // On its fifth row a pawn lists an accepted en passant target a
        // second time.
        const int x = p.position.colonne;
        if (p.type == PION && p.position.rangee == (p.couleur ? 5 : 4)) {
            const int devant = p.couleur ? p.position.rangee + 1 : p.position.rangee - 1;
            for (int cote : {x + 1, x - 1}) {
                if (!enpassantplateau(b, p, cote)) continue;
                r.doubles |= bitcase(numerocase(cote, devant));
                ++r.entrees;
            }
        }
        return r;
    }
    }
    r.entrees = comptebits(r.cases);
    return r;
}
