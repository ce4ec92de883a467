// The search at depth 1 on placements that play never reaches, as a damaged
// saved game can hold them: kind codes outside 0..5, pieces at (0,0), two
// pieces on one square, a king that can be taken, castling and en passant
// material. At depth 1 every tried move is traced in shuffled order, and what
// each one must be worth follows from the rules alone: the balance after the
// move, 10 for a repetition, the root's running value for a move that leaves
// the king attacked. The fast paths of the search must give exactly that.

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "hasard.h"
#include "outils.h"

namespace {

using essaismoteur::analysetraces;
using essaismoteur::bilanrecherche;
using essaismoteur::bilanreference;
using essaismoteur::decrit;
using essaismoteur::decritposition;
using essaismoteur::etatapres;
using essaismoteur::Instantane;
using essaismoteur::Moteur;
using essaismoteur::Traces;

constexpr int MAT = 1000000;

Coup lecoup(const std::string& texte) {
    return Coup(Case(texte[0] - 64, texte[1] - 48), Case(texte[3] - 64, texte[4] - 48));
}

// What a tried move gives, with partie() as the search has it for that move
// (the mover in trait, the move number of the move): whether it is legal,
// how often its position stands in the history, and the balance after it.
struct Issue {
    bool legal;
    int rep;
    int bilan;
};
Issue essaie(const Coup& c, bool couleur) {
    const std::vector<Piece> copie = pieces();
    const Partie etat = partie();
    std::string message;
    joue(c, message);
    historique().push_back(essaismoteur::etapecourante());
    Issue r{!enechec(couleur), repetitions(), bilanreference(couleur)};
    historique().pop_back();
    partie() = etat;
    for (std::size_t k = 0; k < copie.size(); ++k) pieces()[k] = copie[k];
    return r;
}

struct Vus {
    int repetitions = 0, illegaux = 0, pats = 0;
};

class RecherchePlacements : public Moteur {
protected:
    ::testing::AssertionResult profondeurun(std::mt19937& hasard, Vus& vus);
};

// A depth-1 search of the side to move on the position as it stands, checked
// move by move against the rules.
::testing::AssertionResult RecherchePlacements::profondeurun(std::mt19937& hasard, Vus& vus) {
    const bool couleur = partie().trait;

    // The moves the search must try, and the draws: one per entry of
    // pieces(), one per listed destination.
    std::vector<std::string> attendus;
    int tirages = static_cast<int>(pieces().size());
    for (std::size_t k = 0; k < pieces().size(); ++k) {
        const Piece p = pieces()[k];
        if (p.prise || p.couleur != couleur) continue;
        for (const Case& d : destinations(p)) attendus.push_back(Coup(p.position, d).texte());
        tirages += static_cast<int>(destinations(p).size());
    }
    // Sometimes the game's history already holds the position after one
    // of these moves.
    if (!attendus.empty() && essaismoteur::tire(hasard, 3) == 0) {
        const std::vector<Piece> copie = pieces();
        const Partie etat = partie();
        const int choisi = essaismoteur::tire(hasard, static_cast<int>(attendus.size()));
        jouesansmessage(lecoup(attendus[static_cast<std::size_t>(choisi)]));
        historique().push_back(essaismoteur::etapecourante());
        partie() = etat;
        for (std::size_t k = 0; k < copie.size(); ++k) pieces()[k] = copie[k];
    }
    historique().push_back(essaismoteur::etapecourante());

    const uint32_t graine = hasard();
    fixegraine(static_cast<int>(graine & 0x7FFFFFFF));
    const uint32_t depart = etat;
    partie().profondeur = 1;
    partie().verbosite = 2;
    efface();
    const Coup m = meilleurcoup(couleur);
    const Traces t = analysetraces(lue());
    partie().verbosite = 1;
    if (!t.lisible) return ::testing::AssertionFailure() << "unreadable traces";
    if (etat != etatapres(depart, tirages))
        return ::testing::AssertionFailure() << "not one draw per piece and destination";

    // Every listed move is tried, unless a value passed the root's bound of
    // 1000000 (only huge weights get there): then the rest of that piece's
    // moves, and all but the first of each later piece's, are dropped.
    std::vector<std::string> essayes;
    bool depasse = false;
    for (const auto& tr : t.liste) {
        essayes.push_back(tr.coup);
        depasse = depasse || tr.valeur > MAT;
    }
    std::vector<std::string> a = attendus;
    std::sort(a.begin(), a.end());
    std::sort(essayes.begin(), essayes.end());
    if (depasse ? !std::includes(a.begin(), a.end(), essayes.begin(), essayes.end()) : essayes != a)
        return ::testing::AssertionFailure() << "the tried moves differ from the listed ones";

    int valeur = -MAT, noeuds = 0;
    Coup retenu;
    for (const auto& tr : t.liste) {
        const Issue r = essaie(lecoup(tr.coup), couleur);
        const int attendue = !r.legal ? valeur : (r.rep > 1 ? 10 : r.bilan);
        if (tr.valeur != attendue)
            return ::testing::AssertionFailure() << tr.coup << (r.legal ? "" : " (illegal)") << " rep " << r.rep
                                                 << ": traced " << tr.valeur << ", expected " << attendue;
        if (r.legal && r.rep <= 1) ++noeuds;
        if (r.legal && r.rep > 1) ++vus.repetitions;
        if (!r.legal) ++vus.illegaux;
        if (tr.valeur > valeur) {
            valeur = tr.valeur;
            retenu = lecoup(tr.coup);
        }
    }
    retenu.pat = noeuds == 0 && !enechec(couleur);
    if (retenu.pat) {
        valeur = 10;
        ++vus.pats;
    }
    retenu.meneaumat = valeur == MAT ? 1 : (valeur == -MAT ? -1 : 0);
    if (nbnoeuds != noeuds)
        return ::testing::AssertionFailure() << "nbnoeuds " << nbnoeuds << ", expected " << noeuds;
    if (t.reste != bilanrecherche(noeuds, valeur)) return ::testing::AssertionFailure() << "ends with " << t.reste;
    if (!essaismoteur::identiques(m, retenu))
        return ::testing::AssertionFailure() << decrit(m) << " instead of " << decrit(retenu);
    return ::testing::AssertionSuccess();
}

TEST_F(RecherchePlacements, DepthOneFollowsTheRules) {
    std::mt19937 hasard(31337u);
    Vus vus;
    for (int i = 0; i < 400; ++i) {
        essaismoteur::placeauhasard(hasard, 8);
        ASSERT_TRUE(profondeurun(hasard, vus)) << "placement " << i << "\n" << decritposition();
    }
    // The placements do reach the cases that matter.
    EXPECT_GT(vus.repetitions, 50);
    EXPECT_GT(vus.illegaux, 1000);
    EXPECT_GT(vus.pats, 1);
}

// Weights from a hand-edited file can be anything: the leaves' balances and
// their negation wrap in 32 bits (a value may even fall below -1000000 and
// never raise the root). Depth 1 is checked move by move; depth 2 runs for the
// sanitizers and must leave everything as it was.
TEST_F(RecherchePlacements, HugeWeights) {
    std::mt19937 hasard(4711u);
    Vus vus;
    const int extremes[] = {INT_MIN, INT_MAX, INT_MIN + 1, 1 << 30, -(1 << 30), 0};
    for (int i = 0; i < 120; ++i) {
        essaismoteur::placeauhasard(hasard, 8);
        for (int k = 0; k < 6; ++k)
            ponderations()[k] = essaismoteur::tire(hasard, 2) ? extremes[essaismoteur::tire(hasard, 6)]
                                                                : static_cast<int>(hasard());
        ASSERT_TRUE(profondeurun(hasard, vus)) << "placement " << i << "\n" << decritposition();
        partie().profondeur = 2;
        const Instantane avant;
        meilleurcoup(partie().trait);
        EXPECT_EQ(avant.ecarts(), "") << "placement " << i;
    }
}

} // namespace
