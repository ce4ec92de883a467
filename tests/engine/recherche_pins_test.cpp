// Full searches pinned by their results: seed 1, the start position with its
// one history entry, white to move at move 1, depths 1 to 5. The move, the
// value, the node count and the generator's state afterwards fix the whole
// tree; a speed-up that changes any shuffle, cut-off or score changes one of
// them. The traces of the depth-3 search are pinned byte for byte through a
// hash.

#include <chrono>
#include <iostream>
#include <string>

#include "outils.h"

#if defined(__SANITIZE_ADDRESS__)
#define SOUS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define SOUS_SANITIZER 1
#endif
#endif
#ifndef SOUS_SANITIZER
#define SOUS_SANITIZER 0
#endif

namespace {

using essaismoteur::analysetraces;
using essaismoteur::bilanrecherche;
using essaismoteur::Moteur;
using essaismoteur::Traces;

uint64_t fnv1a(const std::string& s) {
    uint64_t h = 14695981039346656037ULL;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

struct Epingle {
    int profondeur;
    const char* coup;
    int noeuds;
    int valeur;
    uint32_t etat;
};

class Depart : public Moteur {
protected:
    // Searches from the start position at verbosity 2, which prints the root
    // moves and the value; answers the text.
    std::string lance(int profondeur, int verbosite, Coup& m) {
        depart();
        partie().trait = true;
        partie().tour = 1;
        entreehistorique();
        partie().profondeur = profondeur;
        partie().verbosite = verbosite;
        fixegraine(1);
        efface();
        m = meilleurcoup(true);
        return lue();
    }
};

class Epingles : public Depart, public ::testing::WithParamInterface<Epingle> {};

TEST_P(Epingles, FromTheStartPosition) {
    const Epingle& e = GetParam();
    if (e.profondeur >= 5 && SOUS_SANITIZER) GTEST_SKIP() << "too slow under the sanitizers";
    const auto debut = std::chrono::steady_clock::now();
    Coup m;
    const std::string texte = lance(e.profondeur, 2, m);
    const std::chrono::duration<double> duree = std::chrono::steady_clock::now() - debut;
    std::cout << "depth " << e.profondeur << ": " << duree.count() << " s\n";
    EXPECT_EQ(m.texte(), e.coup);
    EXPECT_EQ(nbnoeuds, e.noeuds);
    EXPECT_EQ(etat, e.etat);
    if (e.profondeur == 1) {
        // Depth 1 can be followed by hand. The draws: 32 for the pieces, then
        // one per destination of each white piece (16 for the pawns, 4 for
        // the knights); the leaves draw nothing. The value: after B1 C3 the
        // knight reaches 8 squares instead of 3 and guards the pawns (1,2)
        // and (5,2) and the queen instead of the pawn (4,2) (+100), the pawns
        // (2,2) and (4,2) guard it (+60), the rook (1,1) reaches one square
        // more: white gains 160 + 6 x 2 = 172, and no other move as much.
        EXPECT_EQ(etat, essaismoteur::etatapres(1, 32 + 16 + 4));
        EXPECT_EQ(e.valeur, 172);
    }
    EXPECT_FALSE(m.pat);
    EXPECT_EQ(m.meneaumat, 0);
    const Traces t = analysetraces(texte);
    EXPECT_EQ(t.liste.size(), 20u); // the root never cuts off
    EXPECT_EQ(t.reste, bilanrecherche(e.noeuds, e.valeur));
    EXPECT_EQ(partie().tour, 1);
    EXPECT_TRUE(partie().trait);
    EXPECT_EQ(historique().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(GraineUn, Epingles,
                         ::testing::Values(Epingle{1, "B1 C3", 20, 172, 1516452065u},
                                           Epingle{2, "B1 C3", 261, 0, 2128227528u},
                                           Epingle{3, "B1 C3", 5210, 82, 406504976u},
                                           Epingle{4, "B1 C3", 66808, 0, 882599243u},
                                           Epingle{5, "G1 F3", 1211794, 140, 434020480u}),
                         [](const ::testing::TestParamInfo<Epingle>& cas) {
                             return "Profondeur" + std::to_string(cas.param.profondeur);
                         });

// Every trace of the depth-3 search, the deeper moves included, byte for byte.
TEST_F(Depart, EveryTraceAtDepthThree) {
    Coup m;
    const std::string texte = lance(3, 4, m);
    EXPECT_EQ(texte.size(), 54696u);
    EXPECT_EQ(fnv1a(texte), 6682857525149097341ULL);
    EXPECT_EQ(nbnoeuds, 5210);
}

} // namespace
