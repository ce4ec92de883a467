// The fast forms of the rules on the snapshot: check, a piece's destinations
// and playing a move. Each answers what its list-based rule answers, and
// hands over to that rule where the snapshot cannot answer.
#include <string>

#include "position/entiers.h"
#include "position/generation.h"
#include "position/plateau.h"
#include "position/plateauinterne.h"
#include "position/regles.h"

namespace {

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

// roque answers no to every other king move: only a king that has never
// moved, going along its home row to column 3 or 7, can castle. Asking it
// only then spares the other king moves the filling of the queries' square
// index that roque starts with.
inline bool candidatroque(const Piece& roi, const Coup& coup) {
    const int h = roi.couleur ? 1 : 8;
    return roi.derniertour == 0 && coup.depart.rangee == h && coup.arrivee.rangee == h &&
           (coup.arrivee.colonne == 3 || coup.arrivee.colonne == 7);
}

} // namespace

bool enechecplateau(const Plateau& b, bool couleur) {
    if (!b.regulier || gardeechec > 0 || gardeatteintes > 0) return enechec(couleur);
    const int k = b.roi[indicecouleur(couleur)];
    if (k < 0) return false;
    // Whether the king's square is in the other side's reach, looked at from
    // the king's square. A castling destination is always an empty square,
    // so it never meets the king.
    const int sq = casede(pieces()[k].position);
    const uint64_t* g = b.genre[indicecouleur(!couleur)];
    if (tablesplateau.pion[indicecouleur(couleur)][sq] & (g[PION] | g[6])) return true;
    if (tablesplateau.cavalier[sq] & g[CAVALIER]) return true;
    if (tablesplateau.roi[sq] & g[ROI]) return true;
    if (attaquesdroites(sq, b.tous) & (g[TOUR] | g[REINE])) return true;
    return (attaquesdiagonales(sq, b.tous) & (g[FOU] | g[REINE])) != 0;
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
        if ((lignesmontantes >> d) & 1u) {
            for (; m; m &= m - 1) liste.push_back(casenumero(__builtin_ctzll(m)));
        } else {
            for (; m; m &= ~bitcase(63 - __builtin_clzll(m))) liste.push_back(casenumero(63 - __builtin_clzll(m)));
        }
    };
    const int sq = casede(p.position);

    switch (typegenere(p.type)) {
    case CAVALIER: {
        const uint64_t m = tablesplateau.cavalier[sq] & possibles;
        for (const auto& s : sautscavalier)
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
    } else if (p.type == ROI && candidatroque(p, coup)) {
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
