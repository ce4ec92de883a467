#include "engine/evaluation.h"

#include <cstdio>
#include <cstdlib>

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

// Pieces grouped by material value (valeurtype, piece.h), to sum the values
// standing on a set of squares with a few bit counts: the squares of the
// pieces worth a pawn, a knight, a rook and a queen.
struct Valeurs {
    uint64_t pion, cavalier, tour, reine, toutes;
    constexpr uint32_t somme(uint64_t cases) const {
        cases &= toutes;
        if (!cases) return 0;
        constexpr uint32_t vpion = valeurtype(PION), vcavalier = valeurtype(CAVALIER), vtour = valeurtype(TOUR),
                           vreine = valeurtype(REINE);
        return vpion * comptebits(cases & pion) + vcavalier * comptebits(cases & cavalier) +
               vtour * comptebits(cases & tour) + vreine * comptebits(cases & reine);
    }
};

// The enemies a side's pieces attack count with their king; the own pieces
// they defend count without it. e and g: one side's sets by kind, as in
// Plateau::genre.
constexpr Valeurs ennemis(const uint64_t* e) {
    return {e[PION] | e[ROI], e[CAVALIER] | e[FOU], e[TOUR], e[REINE],
            e[PION] | e[ROI] | e[CAVALIER] | e[FOU] | e[TOUR] | e[REINE]};
}
constexpr Valeurs amis(const uint64_t* g) {
    return {g[PION], g[CAVALIER] | g[FOU], g[TOUR], g[REINE], g[PION] | g[CAVALIER] | g[FOU] | g[TOUR] | g[REINE]};
}
Valeurs ennemisde(const Plateau& b, int camp) { return ennemis(b.genre[1 - camp]); }
Valeurs amisde(const Plateau& b, int camp) { return amis(b.genre[camp]); }

// The groups count each kind at its material value, as the term-by-term
// evaluation (evaluelitterale) does: one piece of each kind code in turn, as
// an enemy and as an own piece (a side's own kings count nothing; codes
// outside 0..5 share the last set and are worth nothing).
constexpr bool groupesjustes() {
    for (int t = 0; t < 7; ++t) {
        uint64_t genre[7] = {};
        genre[t] = 1;
        const uint32_t valeur = static_cast<uint32_t>(valeurtype(t));
        if (ennemis(genre).somme(1) != valeur) return false;
        if (amis(genre).somme(1) != (t == ROI ? 0u : valeur)) return false;
    }
    return true;
}
static_assert(groupesjustes(), "the evaluation's groups do not match the material values of piece.h");

inline bool estligne(int32_t type) { return type == FOU || type == TOUR || type == REINE; }

// The squares a piece other than a king controls, listed once each (an
// accepted en passant target, listed twice, is added apart).
uint64_t masquepiece(const Plateau& b, const Piece& p) {
    const int sq = numerocase(p.position.colonne, p.position.rangee);
    switch (p.type) {
    case CAVALIER: return attaquescavalier(sq);
    case FOU: return attaquesdiagonales(sq, b.tous);
    case TOUR: return attaquesdroites(sq, b.tous);
    case REINE: return attaquesdroites(sq, b.tous) | attaquesdiagonales(sq, b.tous);
    default: return tablesplateau.pion[indicecouleur(p.couleur)][sq];
    }
}

int carreroi(const Plateau& b, int camp) {
    const uint64_t rois = b.genre[camp][ROI];
    if (!rois) return -1;
    if (!(rois & (rois - 1))) return __builtin_ctzll(rois);
    const Case& r = pieces()[b.roi[camp]].position;
    return numerocase(r.colonne, r.rangee);
}

// One side's sums over all its lists: the values of the enemies attacked,
// of the own pieces defended, and the number of entries. reunion gathers the
// squares of its pieces other than kings, which make its reach.
struct Sommes {
    uint32_t attaque = 0, defense = 0, entrees = 0;
    uint64_t reunion = 0;
    bool ligneparroi = false; // a line runs into the other side's first king
    Valeurs ennemis, amis;
    int roi = -1, roiadverse = -1; // squares of the first king of each side

    Sommes(const Plateau& b, int moi)
        : ennemis(ennemisde(b, moi)), amis(amisde(b, moi)), roi(carreroi(b, moi)), roiadverse(carreroi(b, 1 - moi)) {}
};

void ajoute(Sommes& s, uint64_t cases) {
    s.attaque += s.ennemis.somme(cases);
    s.defense += s.amis.somme(cases);
}

// One piece other than a king, counted afresh.
void comptepiece(const Plateau& b, const Piece& p, Sommes& s) {
    const uint64_t m = masquepiece(b, p);
    ajoute(s, m);
    s.entrees += static_cast<uint32_t>(comptebits(m));
    s.reunion |= m;
    if (s.roiadverse >= 0 && (m & bitcase(s.roiadverse)) && estligne(p.type)) s.ligneparroi = true;
}

// The reach of side couleur with the king on cache hidden (or -1): hiding a
// king changes only the lines that run into it and the castling of this
// side's kings.
uint64_t porteede(const Plateau& b, bool couleur, const Sommes& s, int cache) {
    if (cache >= 0 && s.ligneparroi) return atteintesplateau(b, couleur, cache);
    uint64_t m = s.reunion;
    for (uint64_t r = b.genre[indicecouleur(couleur)][ROI]; r; r &= r - 1) {
        const int sq = __builtin_ctzll(r);
        m |= tablesplateau.roi[sq] | roquesimbriques(b, pieces()[b.occupant[sq]], cache);
    }
    return m;
}

// The second listing of an accepted en passant target: only a true pawn on
// its fifth row can have one.
void sommesenpassant(const Plateau& b, int moi, Sommes& s) {
    const uint64_t cinquieme = moi ? 0x000000FF00000000ULL : 0x00000000FF000000ULL;
    const uint64_t pions = b.genre[moi][PION] & cinquieme;
    if (!pions) return;
    PorteeDifferee inutile(0);
    for (uint64_t r = pions; r; r &= r - 1) {
        const uint64_t d = controlepiece(b, pieces()[b.occupant[__builtin_ctzll(r)]], inutile, inutile).doubles;
        ajoute(s, d);
        s.entrees += static_cast<uint32_t>(comptebits(d));
    }
}

// Every piece but the kings, whose lists do not depend on the other side's
// reach.
void sommespieces(const Plateau& b, bool couleur, Sommes& s) {
    const std::vector<Piece>& liste = pieces();
    const int moi = indicecouleur(couleur);
    for (uint64_t r = b.camp[moi] & ~b.genre[moi][ROI]; r; r &= r - 1)
        comptepiece(b, liste[b.occupant[__builtin_ctzll(r)]], s);
    sommesenpassant(b, moi, s);
}

// The same from the parent's sums: the pieces that the move changed, or
// whose squares it touched, are taken out and counted afresh. reunion is
// then exact only on zone, the squares where the other side's king needs it.
void sommesdepuisparent(const Plateau& b, bool couleur, Sommes& s, const Feuilles& f, uint64_t affectees,
                        uint64_t zone) {
    const std::vector<Piece>& liste = pieces();
    const int moi = indicecouleur(couleur);
    s.attaque = f.totalattaque[moi];
    s.defense = f.totaldefense[moi];
    s.entrees = f.totalentrees[moi];
    for (uint64_t r = affectees & f.membres[moi]; r; r &= r - 1) {
        const int i = __builtin_ctzll(r);
        s.attaque -= f.attaque[i];
        s.defense -= f.defense[i];
        s.entrees -= static_cast<uint32_t>(comptebits(f.masque[i]));
    }
    for (uint64_t r = affectees; r; r &= r - 1) {
        const Piece& p = liste[__builtin_ctzll(r)];
        if (!p.prise && p.couleur == couleur && p.type != ROI) comptepiece(b, p, s);
    }
    const uint64_t restent = f.membres[moi] & ~affectees;
    for (uint64_t r = zone; r; r &= r - 1) {
        const int sq = __builtin_ctzll(r);
        if (f.controleurs[sq] & restent) s.reunion |= bitcase(sq);
    }
    if (s.roiadverse >= 0 && (f.controleurs[s.roiadverse] & restent & f.lignes)) s.ligneparroi = true;
    sommesenpassant(b, moi, s);
}

// The empty squares next to a side's kings.
uint64_t autourdesrois(const Plateau& b, int camp) {
    uint64_t zone = 0;
    for (uint64_t r = b.genre[camp][ROI]; r; r &= r - 1) zone |= tablesplateau.roi[__builtin_ctzll(r)];
    return zone & ~b.tous;
}

// s, taken over from a parent's sums, against a count of every piece of b:
// the sums and the line into the other king, and the reach on zone, the only
// squares where it was made exact.
bool memessommes(const Plateau& b, bool couleur, const Sommes& s, uint64_t zone) {
    Sommes frais(b, indicecouleur(couleur));
    sommespieces(b, couleur, frais);
    return s.attaque == frais.attaque && s.defense == frais.defense && s.entrees == frais.entrees &&
           s.ligneparroi == frais.ligneparroi && (s.reunion & zone) == (frais.reunion & zone);
}

void sommesrois(const Plateau& b, bool couleur, Sommes& s, const Sommes& autre) {
    const int moi = indicecouleur(couleur);
    const uint64_t rois = b.genre[moi][ROI];
    if (!rois) return;
    PorteeDifferee sansroi(porteede(b, !couleur, autre, s.roi));
    PorteeDifferee adverse(b, !couleur, -1);
    for (uint64_t r = rois; r; r &= r - 1) {
        const Controle k = controlepiece(b, pieces()[b.occupant[__builtin_ctzll(r)]], sansroi, adverse);
        ajoute(s, k.cases);
        if (k.doubles) ajoute(s, k.doubles);
        s.entrees += static_cast<uint32_t>(k.entrees);
    }
}

// Every term is a weight times a sum, so the sums are gathered first and each
// weight multiplies once; in 32-bit wrapping arithmetic this is the same total
// as adding the products piece by piece, in any order.
int32_t score(const Plateau& b, bool couleur, const Sommes& s, const Poids& w) {
    const int moi = indicecouleur(couleur);
    const uint32_t materiel = s.amis.somme(b.camp[moi]);
    int32_t somme = fois32(static_cast<int32_t>(materiel), w.materiel);
    somme = plus32(somme, fois32(static_cast<int32_t>(s.attaque), w.attaque));
    somme = plus32(somme, fois32(static_cast<int32_t>(s.entrees), w.portee));
    somme = plus32(somme, fois32(static_cast<int32_t>(s.defense), w.defense));
    return plus32(somme, bonusroque(couleur, w));
}

// bilan on a regular position: both sides' pieces are gathered first, since
// a king's squares need the other side's reach.
int32_t bilanregulier(const Plateau& b, bool couleur, Sommes& a, Sommes& z) {
    const Poids w = lispoids();
    sommesrois(b, couleur, a, z);
    sommesrois(b, !couleur, z, a);
    const int32_t moi = score(b, couleur, a, w);
    return moins32(moi, score(b, !couleur, z, w));
}

} // namespace

int evaluelitterale(bool couleur) {
    const Poids w = lispoids();
    IndexCases requetesindexees;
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
    Sommes a(b, indicecouleur(couleur)), z(b, indicecouleur(!couleur));
    sommespieces(b, couleur, a);
    sommespieces(b, !couleur, z);
    sommesrois(b, couleur, a, z);
    return score(b, couleur, a, lispoids());
}

int bilanplateau(const Plateau& b, bool couleur) {
    if (!b.regulier) return moins32(evaluelitterale(couleur), evaluelitterale(!couleur));
    Sommes a(b, indicecouleur(couleur)), z(b, indicecouleur(!couleur));
    sommespieces(b, couleur, a);
    sommespieces(b, !couleur, z);
    return bilanregulier(b, couleur, a, z);
}

void Feuilles::prepare(const Plateau& parent) {
    pret = parent.regulier;
    if (!pret) return;
    const std::vector<Piece>& liste = pieces();
    for (uint64_t& c : controleurs) c = 0;
    lignes = 0;
    for (int moi = 0; moi < 2; ++moi) {
        const Valeurs ennemis = ennemisde(parent, moi);
        const Valeurs amis = amisde(parent, moi);
        membres[moi] = 0;
        totalattaque[moi] = totaldefense[moi] = totalentrees[moi] = 0;
        for (uint64_t r = parent.camp[moi] & ~parent.genre[moi][ROI]; r; r &= r - 1) {
            const int i = parent.occupant[__builtin_ctzll(r)];
            const uint64_t m = masquepiece(parent, liste[i]);
            const uint64_t moi_ = uint64_t{1} << i;
            masque[i] = m;
            attaque[i] = ennemis.somme(m);
            defense[i] = amis.somme(m);
            membres[moi] |= moi_;
            if (estligne(liste[i].type)) lignes |= moi_;
            totalattaque[moi] += attaque[i];
            totaldefense[moi] += defense[i];
            totalentrees[moi] += static_cast<uint32_t>(comptebits(m));
            for (uint64_t c = m; c; c &= c - 1) controleurs[__builtin_ctzll(c)] |= moi_;
        }
    }
}

int Feuilles::bilan(const Plateau& b, bool couleur, uint64_t touchees, const int8_t* changees,
                    int nchangees) const {
    if (!pret || !b.regulier || nchangees < 0 || pieces().size() > 64) return bilanplateau(b, couleur);
    uint64_t affectees = 0;
    for (int j = 0; j < nchangees; ++j) affectees |= uint64_t{1} << changees[j];
    for (uint64_t r = touchees; r; r &= r - 1) affectees |= controleurs[__builtin_ctzll(r)];
    const int moi = indicecouleur(couleur);
    Sommes a(b, moi), z(b, 1 - moi);
    sommesdepuisparent(b, couleur, a, *this, affectees, autourdesrois(b, 1 - moi));
    sommesdepuisparent(b, !couleur, z, *this, affectees, autourdesrois(b, moi));
#ifdef MORVATH_VERIFIE
    // The checking build compares the sums taken over from the parent with a
    // count of every piece of the leaf.
    if (!memessommes(b, couleur, a, autourdesrois(b, 1 - moi)) ||
        !memessommes(b, !couleur, z, autourdesrois(b, moi))) {
        std::fprintf(stderr, "Feuilles::bilan : les sommes reprises du parent ne sont pas celles de la feuille "
                             "apres %d pieces changees\n", nchangees);
        std::abort();
    }
#endif
    return bilanregulier(b, couleur, a, z);
}

// The same steps as bilan, which is left as it is for the search's sake.
bool Feuilles::sommesexactes(const Plateau& b, uint64_t touchees, const int8_t* changees, int nchangees) const {
    if (!pret || !b.regulier || nchangees < 0 || pieces().size() > 64) return true;
    uint64_t affectees = 0;
    for (int j = 0; j < nchangees; ++j) affectees |= uint64_t{1} << changees[j];
    for (uint64_t r = touchees; r; r &= r - 1) affectees |= controleurs[__builtin_ctzll(r)];
    for (int moi = 0; moi < 2; ++moi) {
        Sommes s(b, moi);
        sommesdepuisparent(b, moi == 1, s, *this, affectees, autourdesrois(b, 1 - moi));
        if (!memessommes(b, moi == 1, s, autourdesrois(b, 1 - moi))) return false;
    }
    return true;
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
