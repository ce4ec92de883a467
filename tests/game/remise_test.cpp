// The reset that every test, fuzz run and benchmark case starts from: each
// process-wide object, left changed, comes back to its start-up value.

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <map>
#include <tuple>
#include <vector>

#include "engine/aleatoire.h"
#include "engine/evaluation.h"
#include "engine/machine.h"
#include "engine/recherche.h"
#include "game/remise.h"
#include "outils.h"
#include "position/regles.h"

namespace {

using essaisjeu::Jeu;

std::time_t avant2001() { return 1000; }

// Everything the program keeps across calls, changed away from its start.
void salittout() {
    placepieces(true);
    placepieces(false);
    historique().push_back(Etape(ListePieces(pieces().begin(), pieces().end()), partie()));
    partie().verbosite = 4;
    partie().profondeur = 7;
    partie().humain = false;
    partie().trait = false;
    partie().roqueblancs = 12;
    partie().roquenoirs = 14;
    partie().tour = 40;
    ponderations()[2] = 77;
    ponderations()[9] = 5;
    nomspieces()[4] = "dame";
    nomspieces()[8] = "?";
    seuilstemps.push_back(1);
    profondeurbase = 6;
    fixesourceheure(avant2001);
    chronohumain.total = 11;
    chronohumain.duree = 12;
    chronohumain.debut = 13;
    chronomachine.total = 21;
    chronomachine.duree = 22;
    chronomachine.debut = 23;
    gardeatteintes = 1;
    gardeechec = 2;
    garderoque = 3;
    niveaumat = 4;
    matinitial = 5;
    nbnoeuds = 6;
    fixegraine(99);
    aleatoire();
}

TEST_F(Jeu, ReinitialisetoutPutsEveryObjectBack) {
    salittout();
    reinitialisetout();

    EXPECT_TRUE(pieces().empty());
    EXPECT_TRUE(historique().empty());
    const auto champs = [](const Partie& e) {
        return std::make_tuple(e.verbosite, e.profondeur, e.humain, e.trait, e.roqueblancs, e.roquenoirs, e.tour);
    };
    EXPECT_EQ(champs(partie()), champs(Partie()));

    // Keys added by hand are gone, not only the six overwritten.
    const std::map<int, int> poids = {{0, 10}, {1, 3}, {2, 1}, {3, 2}, {4, 10}, {5, 30}};
    EXPECT_EQ(ponderations(), poids);
    EXPECT_EQ(nomspieces().size(), 6u);
    EXPECT_EQ(nomspieces()[4], "reine");
    EXPECT_EQ(seuilstemps, (std::vector<int>{0, 1, 2, 4, 40, 900, 1800, 3600, 3600}));
    EXPECT_EQ(profondeurbase, 3);

    for (const Chrono* c : {&chronohumain, &chronomachine}) {
        EXPECT_EQ(c->total, 0);
        EXPECT_EQ(c->duree, 0);
        EXPECT_EQ(c->debut, 0);
    }
    // The stopwatches read the real clock again.
    chronohumain.demarre();
    const long long maintenant = static_cast<int32_t>(static_cast<uint32_t>(std::time(nullptr)));
    EXPECT_LE(std::llabs(chronohumain.debut - maintenant), 2);

    EXPECT_EQ(gardeatteintes, 0);
    EXPECT_EQ(gardeechec, 0);
    EXPECT_EQ(garderoque, 0);
    EXPECT_EQ(niveaumat, 0);
    EXPECT_EQ(matinitial, 0);
    EXPECT_EQ(nbnoeuds, 0);

    // Seeded with 1: the first draw is the one that follows state 1.
    EXPECT_TRUE(graineprise);
    EXPECT_EQ(aleatoire(), 1103527590);
}

// A search keeps the weights it read; a reset in the middle of one (a test
// that failed inside it) must not leave the next evaluation on them.
TEST_F(Jeu, ReinitialisetoutDropsTheWeightsTheEvaluationKept) {
    depart();
    gardepoids(true);
    ASSERT_NE(evalue(true), 0);
    reinitialisetout();
    depart();
    for (int cle = 0; cle < 6; ++cle) ponderations()[cle] = 0;
    EXPECT_EQ(evalue(true), 0);
}

} // namespace
