#include "engine/evaluation.h"

#include "position/entiers.h"
#include "position/etat.h"
#include "position/generation.h"
#include "position/plateau.h"
#include "position/regles.h"
#include "position/requetes.h"

namespace {

struct Poids {
    int32_t materiel, attaque, defense, portee, bonus4, bonus5;
};

// While a search runs the weights cannot change, so they are read from the
// map at its first evaluation and kept until the search ends (the reads
// insert any missing key as 0, as every read of the map does).
bool poidsgardes = false;
bool poidslus = false;
Poids poidsenreserve;

Poids lispoids() {
    if (poidsgardes && poidslus) return poidsenreserve;
    std::map<int, int>& w = ponderations();
    const Poids p{w[0], w[1], w[2], w[3], w[4], w[5]};
    if (poidsgardes) {
        poidsenreserve = p;
        poidslus = true;
    }
    return p;
}

int32_t bonusroque(bool couleur, const Poids& w) {
    return aroque(couleur) ? fois32(w.bonus5, w.bonus4) : 0;
}

// Pieces grouped by material value, to sum the values standing on a set of
// squares with a few bit counts.
struct Valeurs {
    uint64_t v10, v30, v50, v90, toutes;
    uint32_t somme(uint64_t cases) const {
        cases &= toutes;
        if (!cases) return 0;
        return 10u * comptebits(cases & v10) + 30u * comptebits(cases & v30) +
               50u * comptebits(cases & v50) + 90u * comptebits(cases & v90);
    }
};

// What one side's pieces control, gathered for its score: how many of its
// lists hold each square, as binary digits across eight bit planes (every
// list entry added once), and the union of its pieces' squares other than its
// kings' (which the other side's king needs as this side's reach).
struct Camp {
    uint64_t plans[8] = {};
    uint64_t reunion = 0;
    bool ligneparroi = false; // a line of this side runs into the other king's square

    void compte(uint64_t m) {
        for (int k = 0; m && k < 8; ++k) {
            const uint64_t retenue = plans[k] & m;
            plans[k] ^= m;
            m = retenue;
        }
    }
};

int carreroi(const Plateau& b, int camp) {
    if (b.roi[camp] < 0) return -1;
    const Case& r = pieces()[b.roi[camp]].position;
    return numerocase(r.colonne, r.rangee);
}

// Every piece but the kings: their lists do not depend on the other side's
// reach.
void comptepieces(const Plateau& b, bool couleur, Camp& c) {
    const std::vector<Piece>& liste = pieces();
    const uint64_t* g = b.genre[couleur ? 1 : 0];
    const int roiadverse = carreroi(b, couleur ? 0 : 1);
    const uint64_t cible = roiadverse >= 0 ? bitcase(roiadverse) : 0;

    // Each pawn controls at most one square on either side, and no two pawns
    // the same square on the same side: the two shifted sets carry every
    // pawn's squares with their multiplicity.
    for (const uint64_t cote : attaquespions(g[PION] | g[6], couleur)) {
        c.compte(cote);
        c.reunion |= cote;
    }
    // Only a true pawn on its fifth row can list an en passant target, a
    // second time.
    const uint64_t cinquieme = couleur ? 0x000000FF00000000ULL : 0x00000000FF000000ULL;
    if (g[PION] & cinquieme) {
        ReachDifferee inutile(0);
        for (uint64_t s = g[PION] & cinquieme; s; s &= s - 1)
            c.compte(controlepiece(b, liste[b.occupant[__builtin_ctzll(s)]], inutile, inutile).doubles);
    }
    for (uint64_t s = g[CAVALIER]; s; s &= s - 1) {
        const uint64_t m = attaquescavalier(__builtin_ctzll(s));
        c.compte(m);
        c.reunion |= m;
    }
    for (uint64_t s = g[FOU] | g[REINE]; s; s &= s - 1) {
        const uint64_t m = attaquesdiagonales(__builtin_ctzll(s), b.tous);
        c.compte(m);
        c.reunion |= m;
        if (m & cible) c.ligneparroi = true;
    }
    for (uint64_t s = g[TOUR] | g[REINE]; s; s &= s - 1) {
        const uint64_t m = attaquesdroites(__builtin_ctzll(s), b.tous);
        c.compte(m);
        c.reunion |= m;
        if (m & cible) c.ligneparroi = true;
    }
}

// The reach of side couleur with the king on cache hidden (or -1), from its
// gathered squares: hiding a king changes only the lines that run into it,
// and the castling of this side's kings.
uint64_t reach(const Plateau& b, bool couleur, const Camp& c, int cache) {
    if (cache >= 0 && c.ligneparroi) return atteintesplateau(b, couleur, cache);
    uint64_t m = c.reunion;
    for (uint64_t s = b.genre[couleur ? 1 : 0][ROI]; s; s &= s - 1) {
        const int sq = __builtin_ctzll(s);
        m |= tablesplateau.roi[sq] | roquesimbriques(b, pieces()[b.occupant[sq]], cache);
    }
    return m;
}

void compterois(const Plateau& b, bool couleur, Camp& c, const Camp& autre) {
    const uint64_t rois = b.genre[couleur ? 1 : 0][ROI];
    if (!rois) return;
    ReachDifferee sansroi(reach(b, !couleur, autre, carreroi(b, couleur ? 1 : 0)));
    ReachDifferee adverse(b, !couleur, -1);
    for (uint64_t s = rois; s; s &= s - 1) {
        const Controle k = controlepiece(b, pieces()[b.occupant[__builtin_ctzll(s)]], sansroi, adverse);
        c.compte(k.cases);
        c.compte(k.doubles);
    }
}

// Every term is a weight times a sum, so the sums are gathered first and each
// weight multiplies once; in 32-bit wrapping arithmetic this is the same total
// as adding the products piece by piece, in any order.
int32_t score(const Plateau& b, bool couleur, const Camp& c, const Poids& w) {
    const int moi = couleur ? 1 : 0;
    const uint64_t* g = b.genre[moi];
    const uint64_t* e = b.genre[1 - moi];
    // Enemies count with their king; own pieces count without it.
    const Valeurs ennemis{e[PION] | e[ROI], e[CAVALIER] | e[FOU], e[TOUR], e[REINE],
                          e[PION] | e[ROI] | e[CAVALIER] | e[FOU] | e[TOUR] | e[REINE]};
    const Valeurs amis{g[PION], g[CAVALIER] | g[FOU], g[TOUR], g[REINE],
                       g[PION] | g[CAVALIER] | g[FOU] | g[TOUR] | g[REINE]};
    uint32_t attaque = 0, defense = 0, entrees = 0;
    for (int k = 0; k < 8; ++k) {
        if (!c.plans[k]) continue;
        entrees += static_cast<uint32_t>(comptebits(c.plans[k])) << k;
        attaque += ennemis.somme(c.plans[k]) << k;
        defense += amis.somme(c.plans[k]) << k;
    }
    const uint32_t materiel = amis.somme(b.camp[moi]);
    int32_t somme = fois32(static_cast<int32_t>(materiel), w.materiel);
    somme = plus32(somme, fois32(static_cast<int32_t>(attaque), w.attaque));
    somme = plus32(somme, fois32(static_cast<int32_t>(entrees), w.portee));
    somme = plus32(somme, fois32(static_cast<int32_t>(defense), w.defense));
    return plus32(somme, bonusroque(couleur, w));
}

// Both sides' scores, each side's pieces gathered once: a king's squares
// need the other side's reach, which the other side's gathering gives.
void evaluedeux(const Plateau& b, bool couleur, const Poids& w, int32_t& moi, int32_t& lui) {
    Camp a, z;
    comptepieces(b, couleur, a);
    comptepieces(b, !couleur, z);
    compterois(b, couleur, a, z);
    compterois(b, !couleur, z, a);
    moi = score(b, couleur, a, w);
    lui = score(b, !couleur, z, w);
}

} // namespace

int evaluelitterale(bool couleur) {
    const Poids w = lispoids();
    IndexCases index;
    std::vector<Piece>& liste = pieces();
    int32_t somme = 0;
    for (std::size_t i = 0; i < liste.size(); ++i) {
        const Piece& p = liste[i];
        if (p.couleur != couleur || p.prise) continue;
        if (p.type != ROI) somme = plus32(somme, fois32(p.valeur(), w.materiel));
        for (const Piece& q : menaces(p)) somme = plus32(somme, fois32(q.valeur(), w.attaque));
        somme = plus32(somme, fois32(static_cast<int32_t>(coupspiece(p, true).size()), w.portee));
        for (const Piece& r : protegees(p))
            if (r.type != ROI) somme = plus32(somme, fois32(r.valeur(), w.defense));
    }
    return plus32(somme, bonusroque(couleur, w));
}

int evalue(bool couleur) {
    Plateau b;
    b.construit();
    if (!b.regulier) return evaluelitterale(couleur);
    Camp a, z;
    comptepieces(b, couleur, a);
    comptepieces(b, !couleur, z);
    compterois(b, couleur, a, z);
    return score(b, couleur, a, lispoids());
}

int bilanplateau(const Plateau& b, bool couleur) {
    if (!b.regulier) return moins32(evaluelitterale(couleur), evaluelitterale(!couleur));
    int32_t moi = 0, lui = 0;
    evaluedeux(b, couleur, lispoids(), moi, lui);
    return moins32(moi, lui);
}

void gardepoids(bool garder) {
    poidsgardes = garder;
    poidslus = false;
}

int bilan(bool couleur) {
    Plateau b;
    b.construit();
    return bilanplateau(b, couleur);
}
