// En passant: the test, its timing and its reasons.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures.h"

namespace {

using essais::coup;
using essais::Position;

// One piece to place: type, colour, column c, row r, the fifth value handed to pose, and whether
// it is already taken. In the table, −3 marks a double step at move 3 and a positive value marks
// single steps.
struct Pose {
    int type;
    bool couleur;
    int c, r, dt;
    bool prise = false;
};

// One row of the table. Because the two kings take entries 0 and 1, the first pose lands at 2 and
// the second at 3. That is why every accepted row names victim 3, and −1 is never read.
struct CasEnPassant {
    const char* quoi;
    std::vector<Pose> poses; // after the two kings (entries 0 and 1)
    bool trait;
    int tour;
    Coup c;
    bool accepte;
    std::string message;
    int victime; // index in pieces() on success
};

TEST_F(Position, PriseEnPassantTable) {
    using essais::MAUVAISE_RANGEE;
    using essais::PAS_BON_MOUVEMENT;
    using essais::PAS_BOUGE;
    using essais::PAS_DE_PION;
    using essais::PRISE_EN_PASSANT;
    // White's pawn on row 5, the row where white can take en passant.
    const Pose blanc5 = {PION, true, 5, 5, 2};
    const Pose noir_double = {PION, false, 4, 5, -3}; // black double step at move 3
    // clang-format off
    const CasEnPassant table[] = {
        {"juste apres le double pas noir", {blanc5, noir_double}, true, 4, coup(5, 5, 4, 6),
         true, PRISE_EN_PASSANT, 3},
        {"un tour trop tard", {blanc5, noir_double}, true, 5, coup(5, 5, 4, 6), false,
         PAS_BOUGE, -1},
        {"double pas plus recent que le tour (>=, pas ==)", {blanc5, {PION, false, 4, 5, -7}},
         true, 4, coup(5, 5, 4, 6), true, PRISE_EN_PASSANT, 3},
        {"double pas blanc pris le meme tour", {{PION, false, 5, 4, 4}, {PION, true, 4, 4, -3}},
         false, 3, coup(5, 4, 4, 3), true, PRISE_EN_PASSANT, 3},
        {"double pas blanc un tour plus tard", {{PION, false, 5, 4, 4}, {PION, true, 4, 4, -3}},
         false, 4, coup(5, 4, 4, 3), false, PAS_BOUGE, -1},
        {"vers la droite", {{PION, true, 3, 5, 2}, {PION, false, 4, 5, -3}}, true, 4,
         coup(3, 5, 4, 6), true, PRISE_EN_PASSANT, 3},
        {"pas simples (derniertour positif)", {blanc5, {PION, false, 4, 5, 3}}, true, 4,
         coup(5, 5, 4, 6), false, PAS_BOUGE, -1},
        {"jamais bouge", {blanc5, {PION, false, 4, 5, 0}}, true, 4, coup(5, 5, 4, 6), false,
         PAS_BOUGE, -1},
        {"un cavalier a cote", {blanc5, {CAVALIER, false, 4, 5, -3}}, true, 4, coup(5, 5, 4, 6), false,
         PAS_DE_PION, -1},
        {"un pion de sa couleur a cote", {blanc5, {PION, true, 4, 5, -3}}, true, 4,
         coup(5, 5, 4, 6), false, PAS_DE_PION, -1},
        {"rien a cote", {blanc5}, true, 4, coup(5, 5, 4, 6), false, PAS_DE_PION, -1},
        {"le pion voisin deja pris", {blanc5, {PION, false, 4, 5, -3, true}}, true, 4,
         coup(5, 5, 4, 6), false, PAS_DE_PION, -1},
        {"pion de la colonne 8 vers la colonne 9", {{PION, true, 8, 5, 2}}, true, 4,
         coup(8, 5, 9, 6), false, PAS_DE_PION, -1},
        {"une piece autre qu'un pion", {{CAVALIER, true, 5, 5, 2}, noir_double}, true, 4,
         coup(5, 5, 4, 6), false, "", -1},
        {"origine vide", {noir_double}, true, 4, coup(5, 5, 4, 6), false, "", -1},
        {"pion blanc en rangee 4", {{PION, true, 5, 4, 2}, {PION, false, 4, 4, -3}}, true, 4,
         coup(5, 4, 4, 5), false, MAUVAISE_RANGEE, -1},
        {"pion blanc en rangee 6", {{PION, true, 5, 6, 2}, {PION, false, 4, 6, -3}}, true, 4,
         coup(5, 6, 4, 7), false, MAUVAISE_RANGEE, -1},
        {"pion noir en rangee 5", {{PION, false, 5, 5, 2}, {PION, true, 4, 5, -3}}, false, 3,
         coup(5, 5, 4, 4), false, MAUVAISE_RANGEE, -1},
        {"pas droit", {blanc5, noir_double}, true, 4, coup(5, 5, 5, 6), false,
         PAS_BON_MOUVEMENT, -1},
        {"diagonale de deux colonnes", {blanc5, noir_double}, true, 4, coup(5, 5, 3, 6), false,
         PAS_BON_MOUVEMENT, -1},
        {"diagonale en arriere", {blanc5, noir_double}, true, 4, coup(5, 5, 4, 4), false,
         PAS_BON_MOUVEMENT, -1},
        {"deux rangees en avant", {blanc5, noir_double}, true, 4, coup(5, 5, 4, 7), false,
         PAS_BON_MOUVEMENT, -1},
        // trait stands for the mover: rows, direction and the victim's colour
        // follow it, not the moving pawn's own colour.
        {"pion noir joue avec le trait blanc", {{PION, false, 5, 5, 2}, {PION, false, 4, 5, -3}},
         true, 4, coup(5, 5, 4, 6), true, PRISE_EN_PASSANT, 3},
        {"destination occupee non examinee", {blanc5, noir_double, {TOUR, false, 4, 6, 2}}, true,
         4, coup(5, 5, 4, 6), true, PRISE_EN_PASSANT, 3},
    };
    // clang-format on
    for (const auto& cas : table) {
        // All rows run inside one TEST_F, so the fixture is reset by hand for each row to start
        // from an empty board.
        SetUp();
        // The kings are placed first so that the indices of the posed pieces are fixed.
        pose(ROI, true, 1, 1, 3);
        pose(ROI, false, 8, 8, 3);
        for (const Pose& p : cas.poses)
            pose(p.type, p.couleur, p.c, p.r, p.dt, p.prise);
        // Timing as the rows show it: black's double step at move 3 can be taken at turn 4 but not
        // at 5, and white's at move 3 can be taken by black at turn 3 but not at 4.
        partie().trait = cas.trait;
        partie().tour = cas.tour;
        // Snapshots of the pieces and the game state, used to prove that neither call changes
        // anything.
        const std::vector<Piece> avant = pieces();
        const Partie etat = partie();

        // The victim pointer starts on a sentinel and must stay there on refusal. The message
        // starts as "xyz" and is overwritten in every row, with "" when the piece on the origin
        // square is not a pawn or the square is empty.
        Piece sentinelle;
        Piece* victime = &sentinelle;
        std::string message = "xyz";
        EXPECT_EQ(priseenpassant(cas.trait, cas.c, victime, message), cas.accepte) << cas.quoi;
        EXPECT_EQ(message, cas.message) << cas.quoi;
        if (cas.accepte)
            EXPECT_EQ(victime, &pieces()[static_cast<std::size_t>(cas.victime)]) << cas.quoi;
        else
            EXPECT_EQ(victime, &sentinelle) << cas.quoi; // untouched on refusal
        // The yes-or-no check must agree with priseenpassant in every row.
        EXPECT_EQ(enpassantpossible(cas.trait, cas.c), cas.accepte) << cas.quoi;
        // The test changes nothing; the caller marks the victim.
        EXPECT_TRUE(essais::memesvaleurs(pieces(), avant)) << cas.quoi;
        EXPECT_TRUE(essais::memesvaleurs(partie(), etat)) << cas.quoi;
        // Nothing may be written to the console, whether the capture is accepted or refused.
        EXPECT_EQ(lue(), "") << cas.quoi;
        TearDown();
    }
}

// The side to move comes from the argument: the game state says black to move, yet white's capture
// is accepted and black's is refused.
TEST_F(Position, LeTraitDonneEnArgumentPasCeluiDeLaPartie) {
    pose(ROI, true, 1, 1, 3);
    pose(ROI, false, 8, 8, 3);
    pose(PION, true, 5, 5, 2);
    pose(PION, false, 4, 5, -3);
    partie().tour = 4;
    partie().trait = false;
    Piece* v = nullptr;
    std::string m;
    EXPECT_TRUE(priseenpassant(true, coup(5, 5, 4, 6), v, m));
    EXPECT_TRUE(enpassantpossible(true, coup(5, 5, 4, 6)));
    EXPECT_FALSE(enpassantpossible(false, coup(5, 5, 4, 6)));
}

} // namespace
