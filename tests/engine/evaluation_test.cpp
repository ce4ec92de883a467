// The static evaluation on positions small enough to count by hand: each term
// with its weight, the castling bonus, captured pieces, missing weights, the
// 32-bit wrapping of huge weights, and the castling trace.

#include <climits>
#include <functional>
#include <string>

#include "engine/evaluation.h"
#include "outils.h"

namespace {

using essaismoteur::Instantane;
using essaismoteur::Moteur;
using essaismoteur::ROQUE_PASSE;

class Evaluation : public Moteur {
protected:
    // White: king (5,1), rook (5,4) on the black king's file, knight (6,1)
    // next to its king; black: a lone king (5,8). Nothing has castling rights.
    //   white: material 50 + 30 = 80; attack: the rook sees the king, 10;
    //   reach: king 5 ((4,1) (4,2) (5,2) (6,1) (6,2)), rook 14, knight 4
    //   ((4,2) (7,3) (5,3) (8,2)) = 23; defence: the king guards the knight, 30
    //   (the rook guards the king, which counts nothing).
    //   black: the king's four squares (4,7) (4,8) (6,7) (6,8); (5,7) is on
    //   the rook's file.
    static void colonne() {
        pose(ROI, true, 5, 1);
        pose(TOUR, true, 5, 4);
        pose(CAVALIER, true, 6, 1);
        pose(ROI, false, 5, 8);
    }
};

// With the default weights 10, 3, 1, 2, 10, 30.
TEST_F(Evaluation, HandCountedPositionsWithTheDefaultWeights) {
    struct Cas {
        const char* nom;
        std::function<void()> pose;
        int tour;
        int blancs, noirs;
    };
    const Cas cas[] = {
        // material 390 x 10, reach 38 x 2, defence 350 x 1, for both sides
        {"start position", [] { depart(); }, 1, 4326, 4326},
        {"rook on the king's file", [] { colonne(); }, 1, 906, 8},
        // white king (1,1), rook (1,3) attacking the black pawn (1,6), black
        // king (8,8). White: 50 x 10 + 10 x 3 + (3 + 12) x 2; black: pawn 10 x
        // 10 + (3 + 1) x 2.
        {"rook attacks a pawn",
         [] {
             pose(ROI, true, 1, 1);
             pose(TOUR, true, 1, 3);
             pose(ROI, false, 8, 8);
             pose(PION, false, 1, 6);
         },
         1, 560, 108},
        // A captured black queen on the rook's file and captured pieces next
        // to both kings change nothing: they neither block, nor count as
        // attacked or defended, nor score.
        {"captured pieces count for nothing",
         [] {
             colonne();
             pose(REINE, false, 5, 6, 1, true);
             pose(TOUR, true, 4, 1, 1, true);
             pose(FOU, false, 4, 7, 1, true);
         },
         1, 906, 8},
        // White pawn (1,5) beside a black pawn (2,5) that made its double step
        // at move 5: at move 6 its en passant target (2,6) is listed twice.
        // White: 10 x 10 + (king 3 + pawn 2) x 2; black: 10 x 10 + (3 + 2) x 2.
        {"en passant target counts twice",
         [] {
             pose(ROI, true, 8, 1);
             pose(ROI, false, 8, 8);
             pose(PION, true, 1, 5);
             pose(PION, false, 2, 5, -5);
         },
         6, 110, 110},
        // One move later the capture has lapsed: the target counts once.
        {"lapsed en passant counts once",
         [] {
             pose(ROI, true, 8, 1);
             pose(ROI, false, 8, 8);
             pose(PION, true, 1, 5);
             pose(PION, false, 2, 5, -5);
         },
         7, 108, 110},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        pieces().clear();
        c.pose();
        partie().tour = c.tour;
        const Instantane avant;
        EXPECT_EQ(evalue(true), c.blancs);
        EXPECT_EQ(evalue(false), c.noirs);
        EXPECT_EQ(bilan(true), c.blancs - c.noirs);
        EXPECT_EQ(bilan(false), c.noirs - c.blancs);
        EXPECT_EQ(evaluelitterale(true), c.blancs);
        EXPECT_EQ(evaluelitterale(false), c.noirs);
        EXPECT_EQ(avant.ecarts(), "");
    }
    EXPECT_EQ(lue(), "");
}

// Each weight alone shows its own term: the position's sums are material 80,
// attack 10, defence 30, reach 23 (black: reach 4), and the castling bonus is
// the product of keys 5 and 4.
TEST_F(Evaluation, EachWeightScalesItsOwnTerm) {
    struct Cas {
        int w[6];
        int roqueblancs;
        int blancs, noirs;
    };
    const Cas cas[] = {
        {{1, 0, 0, 0, 0, 0}, -10, 80, 0},
        {{0, 1, 0, 0, 0, 0}, -10, 10, 0},
        {{0, 0, 1, 0, 0, 0}, -10, 30, 0},
        {{0, 0, 0, 1, 0, 0}, -10, 23, 4},
        {{0, 0, 0, 0, 7, 5}, -10, 0, 0},   // not castled
        {{0, 0, 0, 0, 7, 5}, 0, 0, 0},     // a castling turn of 0 is not a castling
        {{0, 0, 0, 0, 7, 5}, 3, 35, 0},    // 5 x 7, for white only
        {{0, 0, 0, 0, 7, 0}, 3, 0, 0},     // a zero factor removes the bonus
        {{-2, 0, 0, 0, 0, 0}, -10, -160, 0}, // a negative weight is used as it is
        {{0, 0, 0, 0, 0, 0}, 3, 0, 0},
        {{10, 3, 1, 2, 10, 30}, 3, 1206, 8},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(::testing::Message() << "weights " << c.w[0] << " " << c.w[1] << " " << c.w[2] << " "
                                          << c.w[3] << " " << c.w[4] << " " << c.w[5] << ", roqueblancs "
                                          << c.roqueblancs);
        pieces().clear();
        colonne();
        essaismoteur::fixepoids(c.w[0], c.w[1], c.w[2], c.w[3], c.w[4], c.w[5]);
        partie().roqueblancs = c.roqueblancs;
        EXPECT_EQ(evalue(true), c.blancs);
        EXPECT_EQ(evalue(false), c.noirs);
        EXPECT_EQ(bilan(true), c.blancs - c.noirs);
    }
}

TEST_F(Evaluation, ASideWithEveryPieceCapturedScoresOnlyItsCastlingBonus) {
    depart();
    for (Piece& p : pieces())
        if (!p.couleur) p.prise = true;
    EXPECT_EQ(evalue(false), 0);
    partie().roquenoirs = 5;
    EXPECT_EQ(evalue(false), 300);
    partie().roquenoirs = -10;
    for (Piece& p : pieces()) p.prise = true;
    EXPECT_EQ(evalue(true), 0);
    EXPECT_EQ(bilan(true), 0);
    pieces().clear();
    partie().roqueblancs = 2;
    EXPECT_EQ(evalue(true), 300); // an empty list as well
    EXPECT_EQ(bilan(false), -300);
}

TEST_F(Evaluation, AMissingWeightCountsAsZeroAndIsAdded) {
    colonne();
    ponderations().erase(1);
    EXPECT_EQ(evalue(true), 906 - 30);
    ASSERT_EQ(ponderations().count(1), 1u);
    EXPECT_EQ(ponderations()[1], 0);

    // An empty map: every key that the score reads comes in with 0.
    ponderations().clear();
    partie().roqueblancs = 4;
    EXPECT_EQ(evalue(true), 0);
    ASSERT_EQ(ponderations().size(), 6u);
    for (const auto& kv : ponderations()) EXPECT_EQ(kv.second, 0) << "key " << kv.first;
}

// Weights from a hand-edited file can be anything: sums and products wrap
// like 32-bit ints (and the sanitizer build proves it without undefined
// behaviour).
TEST_F(Evaluation, HugeWeightsWrapInThirtyTwoBits) {
    struct Cas {
        int w[6];
        int roqueblancs;
        int blancs, noirs, bilanblancs, bilannoirs;
    };
    const Cas cas[] = {
        // 80 x (2^31 - 1) = 40 x 2^32 - 80
        {{INT_MAX, 0, 0, 0, 0, 0}, -10, -80, 0, -80, 80},
        // (80 + 23) x (2^31 - 1): 2^31 - 103
        {{INT_MAX, 0, 0, INT_MAX, 0, 0}, -10, 2147483545, -4, 2147483549, -2147483549},
        // 10 x (2^31 - 1) = 5 x 2^32 - 10
        {{0, INT_MAX, 0, 0, 0, 0}, -10, -10, 0, -10, 10},
        // 65537 x 65537 = 2^32 + 131073
        {{0, 0, 0, 0, 65537, 65537}, 1, 131073, 0, 131073, -131073},
        // 23 x -2^31 is -2^31; black's 4 x -2^31 is 0; and 0 - (-2^31) wraps
        {{0, 0, 0, INT_MIN, 0, 0}, -10, INT_MIN, 0, INT_MIN, INT_MIN},
        {{INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN}, 1, INT_MIN, 0, INT_MIN, INT_MIN},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(::testing::Message() << "weights " << c.w[0] << " " << c.w[1] << " " << c.w[2] << " "
                                          << c.w[3] << " " << c.w[4] << " " << c.w[5]);
        pieces().clear();
        colonne();
        essaismoteur::fixepoids(c.w[0], c.w[1], c.w[2], c.w[3], c.w[4], c.w[5]);
        partie().roqueblancs = c.roqueblancs;
        EXPECT_EQ(evalue(true), c.blancs);
        EXPECT_EQ(evalue(false), c.noirs);
        EXPECT_EQ(bilan(true), c.bilanblancs);
        EXPECT_EQ(bilan(false), c.bilannoirs);
        EXPECT_EQ(evaluelitterale(true), c.blancs);
    }
}

// Every evaluation of a side that has castled writes the castling trace at
// verbosity 4, and only then.
TEST_F(Evaluation, TheCastlingTraceAtVerbosityFour) {
    colonne();
    partie().roqueblancs = 3;
    struct Cas {
        int verbosite;
        int roquenoirs;
        std::function<int()> appel;
        std::string attendu;
    };
    const Cas cas[] = {
        {4, -10, [] { return evalue(true); }, ROQUE_PASSE},
        {4, -10, [] { return evalue(false); }, ""},
        {4, -10, [] { return bilan(true); }, ROQUE_PASSE},
        {4, 7, [] { return bilan(false); }, ROQUE_PASSE + ROQUE_PASSE},
        {3, 7, [] { return bilan(true); }, ""},
        {2, 7, [] { return evalue(true); }, ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(::testing::Message() << "verbosity " << c.verbosite << " roquenoirs " << c.roquenoirs);
        partie().verbosite = c.verbosite;
        partie().roquenoirs = c.roquenoirs;
        efface();
        c.appel();
        EXPECT_EQ(lue(), c.attendu);
    }
}

} // namespace
