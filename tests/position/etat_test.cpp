// Game state, the process-wide objects and the start position.

#include <gtest/gtest.h>

#include <vector>

#include "fixtures.h"

namespace {

using essais::Position;

TEST(Partie, ValeursParDefaut) {
    const Partie p;
    EXPECT_EQ(p.verbosite, 1);
    EXPECT_EQ(p.profondeur, 3);
    EXPECT_TRUE(p.humain);
    EXPECT_TRUE(p.trait);
    EXPECT_EQ(p.roqueblancs, -10);
    EXPECT_EQ(p.roquenoirs, -10);
    EXPECT_EQ(p.tour, 0);
}

// reinitialise puts every field back to its default except verbosite and profondeur, which keep
// the values set just before.
TEST(Partie, ReinitialiseGardeVerbositeEtProfondeur) {
    Partie p;
    p.verbosite = 4;
    p.profondeur = 6;
    p.humain = false;
    p.trait = false;
    p.roqueblancs = 12;
    p.roquenoirs = 15;
    p.tour = 40;
    p.reinitialise();
    EXPECT_EQ(p.verbosite, 4);
    EXPECT_EQ(p.profondeur, 6);
    EXPECT_TRUE(p.humain);
    EXPECT_TRUE(p.trait);
    EXPECT_EQ(p.roqueblancs, -10);
    EXPECT_EQ(p.roquenoirs, -10);
    EXPECT_EQ(p.tour, 0);
}

// Each accessor returns a reference to one object shared across the whole process, so every call
// sees the same state.
TEST(Accesseurs, ToujoursLeMemeObjet) {
    EXPECT_EQ(&pieces(), &pieces());
    EXPECT_EQ(&partie(), &partie());
    EXPECT_EQ(&historique(), &historique());
    EXPECT_EQ(&ponderations(), &ponderations());
    EXPECT_EQ(&nomspieces(), &nomspieces());
}

// Reading a missing key through [] inserts it with a zero or empty value. The key is erased
// afterwards so later tests see the maps as they were.
TEST(Accesseurs, LireUneCleAbsenteLInsere) {
    const int cle = 4711;
    ASSERT_EQ(ponderations().count(cle), 0u);
    EXPECT_EQ(ponderations()[cle], 0);
    EXPECT_EQ(ponderations().count(cle), 1u);
    ponderations().erase(cle);

    ASSERT_EQ(nomspieces().count(cle), 0u);
    EXPECT_EQ(nomspieces()[cle], "");
    EXPECT_EQ(nomspieces().count(cle), 1u);
    nomspieces().erase(cle);
}

struct Attendue {
    int index;
    int type;
    bool couleur;
    int colonne;
    int rangee;
};

// Order: each side takes 16 entries, first eight pawns by column, then the rooks, knights,
// bishops, queen and king. For example, entry 24 is 16 + 8 + 0, black's rook on column 1, row 8.
// All pieces start untaken with last turn 0.
TEST_F(Position, PlacepiecesOrdreFixe) {
    partie().tour = 17;
    partie().trait = false;
    depart();
    ASSERT_EQ(pieces().size(), 32u);
    std::vector<Attendue> attendues;
    for (int cote = 0; cote < 2; ++cote) {
        const bool blanc = cote == 0;
        const int base = 16 * cote;
        const int pions = blanc ? 2 : 7;
        const int fond = blanc ? 1 : 8;
        for (int c = 1; c <= 8; ++c)
            attendues.push_back({base + c - 1, PION, blanc, c, pions});
        // type, column
        const int suite[][2] = {{TOUR, 1}, {TOUR, 8}, {CAVALIER, 2}, {CAVALIER, 7},
                                {FOU, 3},  {FOU, 6},  {REINE, 4},    {ROI, 5}};
        for (int i = 0; i < 8; ++i)
            attendues.push_back({base + 8 + i, suite[i][0], blanc, suite[i][1], fond});
    }
    for (const auto& a : attendues) {
        const Piece& p = pieces()[static_cast<std::size_t>(a.index)];
        EXPECT_EQ(p.type, a.type) << "entry " << a.index;
        EXPECT_EQ(p.couleur, a.couleur) << "entry " << a.index;
        EXPECT_TRUE(p.position == Case(a.colonne, a.rangee)) << "entry " << a.index;
        EXPECT_FALSE(p.prise) << "entry " << a.index;
        EXPECT_EQ(p.derniertour, 0) << "entry " << a.index;
    }
    // The game state is not touched.
    EXPECT_EQ(partie().tour, 17);
    EXPECT_FALSE(partie().trait);
}

// After depart, placepieces(true) leaves 16 entries ending with a white piece. placepieces(false)
// appends 16 black pieces to the 32, ending with black's king at entry 47.
TEST_F(Position, PlacepiecesBlancVideNoirAjoute) {
    depart();
    placepieces(true);
    EXPECT_EQ(pieces().size(), 16u);
    EXPECT_TRUE(pieces()[15].couleur);
    depart();
    placepieces(false);
    ASSERT_EQ(pieces().size(), 48u);
    EXPECT_FALSE(pieces()[47].couleur);
    EXPECT_EQ(pieces()[47].type, ROI);
}

// Assigning a copy of the same size back writes into the existing storage. Pointers taken before
// the restore still point at the same entries, and those entries regain their old values.
TEST_F(Position, RestaurerLaListeGardeLesAdresses) {
    depart();
    const std::vector<Piece> copie = pieces();
    std::vector<const Piece*> adresses;
    for (const Piece& p : pieces())
        adresses.push_back(&p);
    pieces()[3].position = Case(4, 4);
    pieces()[20].prise = true;
    pieces()[31].derniertour = 9;

    pieces() = copie;

    ASSERT_EQ(pieces().size(), adresses.size());
    for (std::size_t i = 0; i < adresses.size(); ++i)
        EXPECT_EQ(&pieces()[i], adresses[i]) << i;
    EXPECT_TRUE(essais::memesvaleurs(pieces(), copie));
}

// etape copies the pieces (first) and the game state (second), so changes made afterwards do not
// reach the saved step.
TEST_F(Position, EtapeCopieLaPositionEtLEtat) {
    depart();
    partie().tour = 5;
    const Etape e = essais::etape();
    pieces()[0].prise = true;
    partie().tour = 6;
    ASSERT_EQ(e.first.size(), 32u);
    EXPECT_FALSE(e.first[0].prise);
    EXPECT_EQ(e.second.tour, 5);
}

} // namespace
