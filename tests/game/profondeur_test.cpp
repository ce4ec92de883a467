// Depth bounds and the depth adjustment after a machine move.

#include <climits>

#include "outils.h"

namespace {

using essaisjeu::Jeu;

TEST_F(Jeu, BorneprofondeurTable) {
    const struct {
        int base;
        int p;
        int attendu;
    } cas[] = {
        {3, INT_MIN, 1}, {3, -4, 1}, {3, 0, 1}, {3, 1, 1}, {3, 4, 4},
        {3, 5, 5},       {3, 6, 5},  {3, 9, 5}, {3, INT_MAX, 5},
        {7, 9, 8}, // capped at 8, not at 9
        {8, 100, 8},     {1, 3, 3},  {1, 4, 3}, {6, 7, 7},  {6, 9, 8},
    };
    for (const auto& c : cas) {
        profondeurbase = c.base;
        EXPECT_EQ(borneprofondeur(c.p), c.attendu) << "base " << c.base << " p " << c.p;
    }
}

TEST_F(Jeu, AjusteprofondeurTable) {
    const struct {
        int base;
        int profondeur;
        int duree;
        int attendu;
    } cas[] = {
        // base 3: thresholds 4 s and 40 s, strict comparisons
        {3, 3, 3, 4},
        {3, 3, 4, 3},
        {3, 3, 40, 3},
        {3, 3, 41, 2},
        {3, 5, 0, 5},   // already at base + 2
        {3, 1, 100, 1}, // never below 1
        {3, 3, -65, 4}, // a clock set back counts as fast
        // a depth of 7 read from a file, base 3
        {3, 7, 10, 7}, // no test fires: left above the bound
        {3, 7, 2, 5},  // raised to 8, then capped at 5
        {3, 7, 50, 5},
        // base 1: thresholds 1 s and 2 s
        {1, 2, 0, 3},
        {1, 2, 3, 1},
        {1, 2, 1, 2},
        // base 7: thresholds 3600 s and 3600 s
        {7, 8, 3599, 8},
        {7, 8, 3601, 7},
        // base 8: the upper threshold is the table's last entry
        {8, 6, 3599, 7},
        {8, 6, 3600, 6},
        {8, 6, 3601, 5},
        {8, 8, 0, 8},
    };
    for (const auto& c : cas) {
        profondeurbase = c.base;
        partie().profondeur = c.profondeur;
        chronomachine.duree = c.duree;
        ajusteprofondeur();
        EXPECT_EQ(partie().profondeur, c.attendu)
            << "base " << c.base << " profondeur " << c.profondeur << " duree " << c.duree;
    }
}

TEST_F(Jeu, AjusteprofondeurReadsOnlyTheTable) {
    // A shorter table than the base depth asks for: the last entry serves.
    seuilstemps = {0, 1, 2};
    profondeurbase = 5;
    partie().profondeur = 4;
    chronomachine.duree = 1;
    ajusteprofondeur();
    EXPECT_EQ(partie().profondeur, 5);
    seuilstemps.clear();
    chronomachine.duree = 1000;
    ajusteprofondeur();
    EXPECT_EQ(partie().profondeur, 5);
}

TEST_F(Jeu, AjusteprofondeurFromExtremeDepthsDoesNotOverflow) {
    profondeurbase = 3;
    partie().profondeur = INT_MAX;
    chronomachine.duree = 0;
    ajusteprofondeur();
    EXPECT_EQ(partie().profondeur, 5);
    partie().profondeur = INT_MIN;
    chronomachine.duree = 1000;
    ajusteprofondeur();
    EXPECT_EQ(partie().profondeur, 1);
}

} // namespace
