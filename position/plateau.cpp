#include "position/plateau.h"

#include <cstring>

#include "position/entiers.h"
#include "position/etat.h"
#include "position/generation.h"
#include "position/regles.h"

namespace {

// Rook lines 0..3 and bishop lines 4..7, in the generators' order.
constexpr int pas[8][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}, {-1, 1}, {-1, -1}, {1, -1}, {1, 1}};
constexpr int sauts[8][2] = {{-2, 1}, {-1, -2}, {2, -1}, {1, 2}, {-1, 2}, {-2, -1}, {1, -2}, {2, 1}};

const TablesPlateau& tables = tablesplateau;
inline uint64_t lignesdroites(int sq, uint64_t occ) { return attaquesdroites(sq, occ); }
inline uint64_t lignesdiagonales(int sq, uint64_t occ) { return attaquesdiagonales(sq, occ); }

// The diagonal squares in front of a set of pawns of one colour: those to
// the lower column, then those to the higher column.
struct AttaquesPions {
    uint64_t cote[2];
    const uint64_t* begin() const { return cote; }
    const uint64_t* end() const { return cote + 2; }
};
AttaquesPions attaquespions(uint64_t pions, bool couleur) {
    constexpr uint64_t colonneA = 0x0101010101010101ULL;
    constexpr uint64_t colonneH = 0x8080808080808080ULL;
    if (couleur) return {{(pions & ~colonneA) << 7, (pions & ~colonneH) << 9}};
    return {{(pions & ~colonneA) >> 9, (pions & ~colonneH) >> 7}};
}

inline int casede(const Case& c) { return numerocase(c.colonne, c.rangee); }
inline Case casenumero(int sq) { return Case(sq % 8 + 1, sq / 8 + 1); }

// Type codes outside 1..5 move as pawns.
inline int typegenere(int32_t type) { return (type >= CAVALIER && type <= ROI) ? type : PION; }

// The castling test without its last step (the opponent's reach): the king
// on its home row, the corner rook, neither moved, the squares between empty.
// occupation and cache describe the board with a king possibly hidden.
bool roquesansportee(const Plateau& b, const Piece& k, bool petit, uint64_t occupation, int cache) {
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
uint64_t etendue(bool petit, int h) {
    uint64_t m = 0;
    for (int c = petit ? 5 : 1; c <= (petit ? 8 : 5); ++c) m |= bitcase(numerocase(c, h));
    return m;
}

// Castling destinations that a king's own generator lists (the full test),
// queen's side first.
int roquescomplets(const Plateau& b, const Piece& k, PorteeDifferee& adverse, int dest[2]) {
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
bool enpassantplateau(const Plateau& b, const Piece& pion, int colonne) {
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

// priseenpassant(trait, coup) for a pawn on the origin: the index of the
// pawn it takes, or -1. The capture that joue makes first stands on the
// destination, never on the square beside, so b still answers for it.
int priseenpassantplateau(const Plateau& b, bool trait, const Coup& coup) {
    const int d = trait ? 1 : -1;
    if (coup.depart.rangee != (trait ? 5 : 4) || coup.arrivee.rangee != coup.depart.rangee + d ||
        (coup.arrivee.colonne != coup.depart.colonne + 1 && coup.arrivee.colonne != coup.depart.colonne - 1))
        return -1;
    const int v = b.occupant[numerocase(coup.arrivee.colonne, coup.depart.rangee)];
    if (v < 0) return -1;
    const Piece& victime = pieces()[v];
    if (victime.type != PION || victime.couleur == trait || victime.derniertour >= 0) return -1;
    const int64_t t = -static_cast<int64_t>(victime.derniertour);
    const int64_t m = trait ? static_cast<int64_t>(partie().tour) - 1 : partie().tour;
    return t >= m ? v : -1;
}

} // namespace

const TablesPlateau tablesplateau;

TablesPlateau::TablesPlateau() {
    for (int r = 1; r <= 8; ++r) {
        for (int c = 1; c <= 8; ++c) {
            const int sq = numerocase(c, r);
            cavalier[sq] = roi[sq] = pion[0][sq] = pion[1][sq] = 0;
            for (const auto& s : sauts)
                if (surechiquier(c + s[0], r + s[1])) cavalier[sq] |= bitcase(numerocase(c + s[0], r + s[1]));
            for (int dc = -1; dc <= 1; ++dc)
                for (int dr = -1; dr <= 1; ++dr)
                    if ((dc || dr) && surechiquier(c + dc, r + dr)) roi[sq] |= bitcase(numerocase(c + dc, r + dr));
            for (int camp = 0; camp < 2; ++camp) {
                const int devant = camp ? r + 1 : r - 1;
                for (int dc : {-1, 1})
                    if (surechiquier(c + dc, devant)) pion[camp][sq] |= bitcase(numerocase(c + dc, devant));
            }
            for (int d = 0; d < 8; ++d) {
                rayon[d][sq] = 0;
                for (int i = 1; surechiquier(c + i * pas[d][0], r + i * pas[d][1]); ++i)
                    rayon[d][sq] |= bitcase(numerocase(c + i * pas[d][0], r + i * pas[d][1]));
            }
        }
    }
}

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
        genre[c][(p.type >= PION && p.type <= ROI) ? p.type : 6] |= b;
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
        genre[c][(a.type >= PION && a.type <= ROI) ? a.type : 6] &= b;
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
        genre[c][(p.type >= PION && p.type <= ROI) ? p.type : 6] |= b;
    }
}

uint64_t atteintesplateau(const Plateau& b, bool couleur, int cache) {
    const uint64_t occupation = cache >= 0 ? b.tous & ~bitcase(cache) : b.tous;
    const int c = indicecouleur(couleur);
    const uint64_t* g = b.genre[c];
    const AttaquesPions ap = attaquespions(g[PION] | g[6], couleur);
    uint64_t m = ap.cote[0] | ap.cote[1];
    for (uint64_t s = g[CAVALIER]; s; s &= s - 1) m |= tables.cavalier[__builtin_ctzll(s)];
    for (uint64_t s = g[FOU] | g[REINE]; s; s &= s - 1) m |= lignesdiagonales(__builtin_ctzll(s), occupation);
    for (uint64_t s = g[TOUR] | g[REINE]; s; s &= s - 1) m |= lignesdroites(__builtin_ctzll(s), occupation);
    for (uint64_t s = g[ROI]; s; s &= s - 1) {
        // Nested in a reach computation a king sees no attacked square: every
        // neighbour counts, and castling passes without its last test.
        const int sq = __builtin_ctzll(s);
        m |= tables.roi[sq] | roquesimbriques(b, pieces()[b.occupant[sq]], cache);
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
    case CAVALIER: r.cases = tables.cavalier[sq]; break;
    case FOU: r.cases = lignesdiagonales(sq, b.tous); break;
    case TOUR: r.cases = lignesdroites(sq, b.tous); break;
    case REINE: r.cases = lignesdroites(sq, b.tous) | lignesdiagonales(sq, b.tous); break;
    case ROI: {
        const uint64_t voisins = tables.roi[sq];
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
        r.cases = tables.pion[indicecouleur(p.couleur)][sq];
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

bool enechecplateau(const Plateau& b, bool couleur) {
    if (!b.regulier || gardeechec > 0 || gardeatteintes > 0) return enechec(couleur);
    const int k = b.roi[indicecouleur(couleur)];
    if (k < 0) return false;
    // Whether the king's square is in the other side's reach, looked at from
    // the king's square. A castling destination is always an empty square,
    // so it never meets the king.
    const int sq = casede(pieces()[k].position);
    const uint64_t* g = b.genre[indicecouleur(!couleur)];
    if (tables.pion[indicecouleur(couleur)][sq] & (g[PION] | g[6])) return true;
    if (tables.cavalier[sq] & g[CAVALIER]) return true;
    if (tables.roi[sq] & g[ROI]) return true;
    if (lignesdroites(sq, b.tous) & (g[TOUR] | g[REINE])) return true;
    return (lignesdiagonales(sq, b.tous) & (g[FOU] | g[REINE])) != 0;
}

ListeCases destinationsplateau(const Plateau& b, const Piece& p) {
    if (!b.regulier || p.prise || gardeatteintes > 0 || garderoque > 0) return destinations(p);
    ListeCases liste;
    const int x = p.position.colonne;
    const int y = p.position.rangee;
    const uint64_t ennemis = b.camp[indicecouleur(!p.couleur)];
    auto vide = [&](int c, int r) { return surechiquier(c, r) && !(b.tous & bitcase(numerocase(c, r))); };
    auto ennemi = [&](int c, int r) { return surechiquier(c, r) && (ennemis & bitcase(numerocase(c, r))); };

    const uint64_t possibles = ~b.camp[indicecouleur(p.couleur)];
    // A set of destinations on one line, nearest first.
    auto ajouteligne = [&liste](int d, uint64_t m) {
        constexpr unsigned montants = (1u << 2) | (1u << 3) | (1u << 4) | (1u << 7);
        if ((montants >> d) & 1u) {
            for (; m; m &= m - 1) liste.push_back(casenumero(__builtin_ctzll(m)));
        } else {
            for (; m; m &= ~bitcase(63 - __builtin_clzll(m))) liste.push_back(casenumero(63 - __builtin_clzll(m)));
        }
    };
    const int sq = casede(p.position);

    switch (typegenere(p.type)) {
    case CAVALIER: {
        const uint64_t m = tables.cavalier[sq] & possibles;
        for (const auto& s : sauts)
            if (surechiquier(x + s[0], y + s[1]) && (m & bitcase(numerocase(x + s[0], y + s[1]))))
                liste.push_back(Case(x + s[0], y + s[1]));
        break;
    }
    case FOU:
    case TOUR:
    case REINE: {
        const int premiere = p.type == FOU ? 4 : 0;
        const int derniere = p.type == TOUR ? 4 : 8;
        for (int d = premiere; d < derniere; ++d) ajouteligne(d, ligneplateau(d, sq, b.tous) & possibles);
        break;
    }
    case ROI: {
        const Case& moi = pieces()[b.roi[indicecouleur(p.couleur)]].position;
        PorteeDifferee sansroi(b, !p.couleur, casede(moi));
        PorteeDifferee adverse(b, !p.couleur, -1);
        for (int dc = -1; dc <= 1; ++dc) {
            for (int dr = -1; dr <= 1; ++dr) {
                if (dc == 0 && dr == 0) continue;
                const int c = x + dc;
                const int r = y + dr;
                if (ennemi(c, r) || (vide(c, r) && !(sansroi() & bitcase(numerocase(c, r)))))
                    liste.push_back(Case(c, r));
            }
        }
        int dest[2];
        const int n = roquescomplets(b, p, adverse, dest);
        for (int i = 0; i < n; ++i) liste.push_back(casenumero(dest[i]));
        break;
    }
    default: {
        const bool blanc = p.couleur;
        const int devant = blanc ? y + 1 : y - 1;
        if (ennemi(x - 1, devant)) liste.push_back(Case(x - 1, devant));
        if (ennemi(x + 1, devant)) liste.push_back(Case(x + 1, devant));
        if (vide(x, devant)) liste.push_back(Case(x, devant));
        if (y == (blanc ? 2 : 7)) {
            const int cible = blanc ? 4 : 5;
            if (vide(x, cible) && vide(x, devant)) liste.push_back(Case(x, cible));
        } else if (y == (blanc ? 5 : 4)) {
            if (enpassantplateau(b, p, x + 1)) liste.push_back(Case(x + 1, devant));
            if (x >= 2 && x <= 8 && enpassantplateau(b, p, x - 1)) liste.push_back(Case(x - 1, devant));
        }
        break;
    }
    }
    return liste;
}

Changements joueplateau(const Plateau& b, Coup coup) {
    Changements faits;
    if (!b.regulier || !coup.depart.estvalide() || !coup.arrivee.estvalide()) {
        jouesansmessage(coup);
        faits.n = -1;
        return faits;
    }
    std::vector<Piece>& liste = pieces();
    const int prise = b.occupant[casede(coup.arrivee)];
    const int mobile = b.occupant[casede(coup.depart)];
    if (prise >= 0) {
        liste[prise].prise = true;
        faits.indices[faits.n++] = static_cast<int8_t>(prise);
    }
    if (mobile < 0 || mobile == prise) return faits;
    faits.indices[faits.n++] = static_cast<int8_t>(mobile);
    Piece& p = liste[mobile];
    const int32_t tour = partie().tour;
    const bool blanc = p.couleur;
    if (p.type == PION && coup.depart.rangee == (blanc ? 2 : 7) && coup.arrivee.rangee == (blanc ? 4 : 5) &&
        coup.depart.colonne == coup.arrivee.colonne) {
        p.position = coup.arrivee;
        p.derniertour = oppose32(tour);
        return faits;
    }
    std::string message;
    if (p.type == PION && (coup.arrivee.rangee == 1 || coup.arrivee.rangee == 8)) {
        p.type = REINE;
    } else if (p.type == PION) {
        const int victime = priseenpassantplateau(b, partie().trait, coup);
        if (victime >= 0) {
            liste[victime].prise = true;
            faits.indices[faits.n++] = static_cast<int8_t>(victime);
        }
    } else if (p.type == ROI) {
        Piece* compagne = nullptr;
        Case destinationtour;
        if (roque(coup, message, compagne, destinationtour)) {
            compagne->position = destinationtour;
            compagne->derniertour = tour;
            faits.indices[faits.n++] = static_cast<int8_t>(compagne - liste.data());
            if (partie().trait)
                partie().roqueblancs = tour;
            else
                partie().roquenoirs = tour;
        }
    }
    p.position = coup.arrivee;
    p.derniertour = tour;
    return faits;
}
