// Built-in weights, piece names and think-time table.

#include <map>
#include <string>
#include <vector>

#include "outils.h"

namespace {

using essaisjeu::Jeu;

// Compared whole, so a missing or extra key fails as surely as a wrong value.
const std::map<int, int> POIDS = {{0, 10}, {1, 3}, {2, 1}, {3, 2}, {4, 10}, {5, 30}};
const std::map<int, std::string> NOMS = {{0, "pion"}, {1, "cavalier"}, {2, "fou"},
                                         {3, "tour"}, {4, "reine"},    {5, "roi"}};
const std::vector<int> SEUILS = {0, 1, 2, 4, 40, 900, 1800, 3600, 3600};

TEST_F(Jeu, ValeursdefautOnEmptyTables) {
    ponderations().clear();
    nomspieces().clear();
    seuilstemps.clear();
    valeursdefaut();
    EXPECT_EQ(ponderations(), POIDS);
    EXPECT_EQ(nomspieces(), NOMS);
    EXPECT_EQ(seuilstemps, SEUILS);
}

// A second call checks that the thresholds are replaced, not appended: appended, they would hold
// 18 entries.
TEST_F(Jeu, ValeursdefautAgainRestoresWithoutDoubling) {
    // A changed value, not a missing one, so valeursdefaut must overwrite existing keys.
    ponderations()[2] = 77; // as if read from the parameter file
    nomspieces()[4] = "dame";
    valeursdefaut();
    valeursdefaut();
    EXPECT_EQ(ponderations(), POIDS);
    EXPECT_EQ(nomspieces(), NOMS);
    EXPECT_EQ(seuilstemps, SEUILS);
}

} // namespace
