// Move generation: the exact order of every generator's list. The search
// shuffles these lists, so an order change is a change of behaviour.

#include <gtest/gtest.h>

#include <vector>

#include "fixtures.h"

namespace {

using essais::cases;
using essais::Position;
using V = std::vector<Case>;

TEST(Produit, Formule) {
    const Paire q{0, 1};
    EXPECT_EQ(produit({0, 1}, q), (Paire{-1, 0}));
    EXPECT_EQ(produit({-1, 0}, q), (Paire{0, -1}));
    EXPECT_EQ(produit({1, 1}, q), (Paire{-1, 1}));
    // Not the complex product: the second term is a.x*b.y - a.y*b.x.
    EXPECT_EQ(produit({1, 2}, {3, 4}), (Paire{-5, -2}));
    EXPECT_EQ(produit({2, -3}, {5, 7}), (Paire{31, 29}));
}

TEST_F(Position, DepartCoupsEtCasesControlees) {
    depart();
    struct {
        int index;
        V coups;
        V controle;
    } cas[] = {
        {10, {{3, 3}, {1, 3}}, {{3, 3}, {1, 3}, {4, 2}}},   // knight b1
        {4, {{5, 3}, {5, 4}}, {{4, 3}, {6, 3}}},            // pawn e2
        {0, {{1, 3}, {1, 4}}, {{2, 3}}},                    // pawn a2
        {8, {}, {{2, 1}, {1, 2}}},                          // rook a1
        {12, {}, {{2, 2}, {4, 2}}},                         // bishop c1
        {14, {}, {{3, 1}, {5, 1}, {4, 2}, {3, 2}, {5, 2}}}, // queen d1
        {15, {}, {{4, 1}, {4, 2}, {5, 2}, {6, 1}, {6, 2}}}, // king e1
        {26, {{1, 6}, {3, 6}}, {{1, 6}, {4, 7}, {3, 6}}},   // knight b8
        {27, {{6, 6}, {8, 6}}, {{6, 6}, {5, 7}, {8, 6}}},   // knight g8
        {20, {{5, 6}, {5, 5}}, {{4, 6}, {6, 6}}},           // pawn e7
    };
    for (const auto& c : cas) {
        const Piece& p = pieces()[static_cast<std::size_t>(c.index)];
        EXPECT_EQ(cases(destinations(p)), c.coups) << "entry " << c.index;
        EXPECT_EQ(cases(coupspiece(p, false)), c.coups) << "entry " << c.index;
        EXPECT_EQ(cases(coupspiece(p, true)), c.controle) << "entry " << c.index;
    }
}

const V TOUR_D4 = {{3, 4}, {2, 4}, {1, 4}, {4, 3}, {4, 2}, {4, 1}, {5, 4},
                   {6, 4}, {7, 4}, {8, 4}, {4, 5}, {4, 6}, {4, 7}, {4, 8}};
const V FOU_D4 = {{3, 5}, {2, 6}, {1, 7}, {3, 3}, {2, 2}, {1, 1}, {5, 3},
                     {6, 2}, {7, 1}, {5, 5}, {6, 6}, {7, 7}, {8, 8}};
const V CAVALIER_D4 = {{2, 5}, {3, 2}, {6, 3}, {5, 6}, {3, 6}, {2, 3}, {5, 2}, {6, 5}};

TEST_F(Position, PieceSeuleEnD4) {
    pose(ROI, true, 8, 1, 4);
    pose(ROI, false, 1, 8, 4);
    const int i = pose(PION, true, 4, 4);
    V reine = TOUR_D4;
    reine.insert(reine.end(), FOU_D4.begin(), FOU_D4.end());
    struct {
        int type;
        V liste;
    } cas[] = {{TOUR, TOUR_D4}, {FOU, FOU_D4}, {CAVALIER, CAVALIER_D4}, {REINE, reine}};
    for (const auto& c : cas) {
        en(i).type = c.type;
        for (bool atteintes : {false, true})
            EXPECT_EQ(cases(coupspiece(en(i), atteintes)), c.liste)
                << "type " << c.type << " atteintes " << atteintes;
    }
    en(i).type = TOUR;
    EXPECT_EQ(cases(coupstour(en(i), false)), TOUR_D4);
    EXPECT_EQ(cases(coupslignes(en(i), true, true)), TOUR_D4);
    EXPECT_EQ(cases(coupsfou(en(i), false)), FOU_D4);
    EXPECT_EQ(cases(coupslignes(en(i), false, false)), FOU_D4);
    EXPECT_EQ(cases(coupscavalier(en(i), true)), CAVALIER_D4);
    EXPECT_EQ(cases(coupsreine(en(i), false)), reine);
}

TEST_F(Position, TypeInconnuJoueCommeUnPion) {
    pose(ROI, true, 8, 1, 4);
    pose(ROI, false, 1, 8, 4);
    const int i = pose(7, true, 4, 4);
    EXPECT_EQ(cases(coupspiece(en(i), false)), (V{{4, 5}}));
    EXPECT_EQ(cases(coupspiece(en(i), true)), (V{{3, 5}, {5, 5}}));
    en(i).type = -1;
    en(i).couleur = false;
    EXPECT_EQ(cases(destinations(en(i))), (V{{4, 3}}));
}

TEST_F(Position, PiecePriseSansListe) {
    pose(ROI, true, 8, 1, 4);
    pose(ROI, false, 1, 8, 4);
    for (int type = 0; type <= 5; ++type) {
        const int i = pose(type, true, 4, 4, 0, true);
        EXPECT_TRUE(coupspiece(en(i), false).empty()) << type;
        EXPECT_TRUE(coupspiece(en(i), true).empty()) << type;
        pieces().pop_back();
    }
}

TEST_F(Position, LigneArreteeParLaPremierePieceOccupee) {
    pose(ROI, true, 8, 1, 4);
    pose(ROI, false, 1, 8, 4);
    const int tour = pose(TOUR, true, 4, 4);
    pose(PION, true, 4, 6);  // own pawn ahead
    pose(CAVALIER, false, 6, 4); // enemy knight to the right
    pose(FOU, false, 4, 2); // enemy bishop below
    EXPECT_EQ(cases(coupspiece(en(tour), false)),
              (V{{3, 4}, {2, 4}, {1, 4}, {4, 3}, {4, 2}, {5, 4}, {6, 4}, {4, 5}}));
    EXPECT_EQ(cases(coupspiece(en(tour), true)),
              (V{{3, 4}, {2, 4}, {1, 4}, {4, 3}, {4, 2}, {5, 4}, {6, 4}, {4, 5}, {4, 6}}));
}

TEST_F(Position, DeuxPiecesSurUneCaseLaPremiereCompte) {
    // A hand-edited saved game can put two pieces on one square: the first in
    // list order is the occupant, for the generators as for the queries.
    pose(ROI, true, 8, 1, 4);
    pose(ROI, false, 8, 8, 4);
    const int tour = pose(TOUR, true, 4, 4);
    pose(PION, true, 4, 6);
    pose(CAVALIER, false, 4, 6);
    pose(CAVALIER, false, 4, 2);
    pose(PION, true, 4, 2);
    EXPECT_EQ(cases(destinations(en(tour))),
              (V{{3, 4}, {2, 4}, {1, 4}, {4, 3}, {4, 2}, {5, 4}, {6, 4}, {7, 4}, {8, 4}, {4, 5}}));
}

TEST_F(Position, CavalierPrisesEtCasesPropres) {
    pose(ROI, true, 8, 1, 4);
    pose(ROI, false, 8, 8, 4);
    const int c = pose(CAVALIER, true, 4, 4);
    pose(PION, false, 3, 2); // enemy on jump 2
    pose(PION, true, 5, 6);  // own on jump 4
    EXPECT_EQ(cases(coupspiece(en(c), false)),
              (V{{2, 5}, {3, 2}, {6, 3}, {3, 6}, {2, 3}, {5, 2}, {6, 5}}));
    EXPECT_EQ(cases(coupspiece(en(c), true)), CAVALIER_D4);
}

TEST_F(Position, PionAvances) {
    pose(ROI, true, 8, 1, 4);
    pose(ROI, false, 8, 8, 4);
    const int blanc = pose(PION, true, 5, 2);
    // (5,4) occupied: only the single step.
    const int bouchon = pose(CAVALIER, true, 5, 4);
    EXPECT_EQ(cases(destinations(en(blanc))), (V{{5, 3}}));
    // (5,3) occupied: nothing, not even the double step.
    en(bouchon).position = Case(5, 3);
    EXPECT_TRUE(destinations(en(blanc)).empty());
    EXPECT_EQ(cases(coupspiece(en(blanc), true)), (V{{4, 3}, {6, 3}}));
    // A black pawn on its home row with the two squares ahead empty.
    const int noir = pose(PION, false, 4, 7);
    EXPECT_EQ(cases(destinations(en(noir))), (V{{4, 6}, {4, 5}}));
    // The double step is only from the home row, even if the pawn never moved.
    en(noir).position = Case(4, 6);
    EXPECT_EQ(cases(destinations(en(noir))), (V{{4, 5}}));
}

TEST_F(Position, PionPrisesAvantAvances) {
    pose(ROI, true, 8, 1, 4);
    pose(ROI, false, 8, 8, 4);
    const int p = pose(PION, true, 5, 2);
    pose(FOU, false, 4, 3);
    pose(TOUR, false, 6, 3);
    EXPECT_EQ(cases(destinations(en(p))), (V{{4, 3}, {6, 3}, {5, 3}, {5, 4}}));
    // Own pieces on the diagonals: not destinations, still controlled.
    const int q = pose(PION, true, 2, 3);
    pose(CAVALIER, true, 1, 4);
    pose(CAVALIER, true, 3, 4);
    EXPECT_EQ(cases(destinations(en(q))), (V{{2, 4}}));
    EXPECT_EQ(cases(coupspiece(en(q), true)), (V{{1, 4}, {3, 4}}));
    // The controlled diagonals stop at the board's edge.
    const int bord = pose(PION, false, 8, 6);
    EXPECT_EQ(cases(coupspiece(en(bord), true)), (V{{7, 5}}));
}

TEST_F(Position, PionEnPassantUnCote) {
    pose(ROI, true, 8, 1, 4);
    pose(ROI, false, 8, 8, 4);
    const int p = pose(PION, true, 1, 5, 2);
    pose(PION, false, 2, 5, -3); // double step at move 3
    partie().tour = 4;
    EXPECT_EQ(cases(destinations(en(p))), (V{{1, 6}, {2, 6}}));
    EXPECT_EQ(cases(coupspiece(en(p), true)), (V{{2, 6}, {2, 6}}));
    // One move later the capture has lapsed.
    partie().tour = 5;
    EXPECT_EQ(cases(destinations(en(p))), (V{{1, 6}}));
    EXPECT_EQ(cases(coupspiece(en(p), true)), (V{{2, 6}}));
}

TEST_F(Position, PionEnPassantDroiteAvantGauche) {
    pose(ROI, true, 8, 1, 4);
    pose(ROI, false, 8, 8, 4);
    const int p = pose(PION, true, 2, 5, 2);
    pose(PION, false, 1, 5, -3);
    pose(PION, false, 3, 5, -3);
    partie().tour = 4;
    EXPECT_EQ(cases(destinations(en(p))), (V{{2, 6}, {3, 6}, {1, 6}}));
    EXPECT_EQ(cases(coupspiece(en(p), true)), (V{{1, 6}, {3, 6}, {3, 6}, {1, 6}}));
}

TEST_F(Position, PionEnPassantColonneH) {
    pose(ROI, true, 1, 1, 4);
    pose(ROI, false, 1, 8, 4);
    const int p = pose(PION, true, 8, 5, 2);
    pose(PION, false, 7, 5, -3);
    partie().tour = 4;
    EXPECT_EQ(cases(destinations(en(p))), (V{{8, 6}, {7, 6}}));
}

TEST_F(Position, PionNoirEnPassantLeMemeTour) {
    pose(ROI, true, 8, 1, 4);
    pose(ROI, false, 8, 8, 4);
    const int p = pose(PION, false, 4, 4, 2);
    pose(PION, true, 5, 4, -3); // white double step at move 3
    partie().tour = 3;
    partie().trait = false;
    EXPECT_EQ(cases(destinations(en(p))), (V{{4, 3}, {5, 3}}));
    partie().tour = 4;
    EXPECT_EQ(cases(destinations(en(p))), (V{{4, 3}}));
}

TEST_F(Position, RoiSeulHuitVoisinsDansLOrdre) {
    const int r = pose(ROI, true, 4, 4, 3);
    pose(ROI, false, 8, 8, 3);
    const V attendu = {{3, 3}, {3, 4}, {3, 5}, {4, 3}, {4, 5}, {5, 3}, {5, 4}, {5, 5}};
    EXPECT_EQ(cases(coupsroi(en(r), false)), attendu);
    EXPECT_EQ(cases(coupsroi(en(r), true)), attendu);
}

TEST_F(Position, RoiEviteLaLigneQuiLeTraverse) {
    // The rook's line counts beyond the king's own square: (6,1) is refused too.
    const int r = pose(ROI, true, 5, 1, 3);
    pose(TOUR, false, 1, 1, 3);
    pose(ROI, false, 8, 8, 3);
    EXPECT_EQ(cases(destinations(en(r))), (V{{4, 2}, {5, 2}, {6, 2}}));
    EXPECT_EQ(cases(coupsroi(en(r), true)), (V{{4, 2}, {5, 2}, {6, 2}}));
}

TEST_F(Position, RoiPrendUnePieceDefendue) {
    const int r = pose(ROI, true, 5, 1, 3);
    pose(CAVALIER, false, 5, 2);    // knight next to the king
    pose(TOUR, false, 5, 8, 3); // defends it down the column
    pose(ROI, false, 1, 8, 3);
    EXPECT_EQ(cases(destinations(en(r))), (V{{4, 1}, {4, 2}, {5, 2}, {6, 1}, {6, 2}}));
}

TEST_F(Position, RoiListeSesRoquesDameAvantRoi) {
    const int r = pose(ROI, true, 5, 1);
    pose(TOUR, true, 1, 1);
    pose(TOUR, true, 8, 1);
    pose(ROI, false, 5, 8, 2);
    const V pas = {{4, 1}, {4, 2}, {5, 2}, {6, 1}, {6, 2}};
    V avecroques = pas;
    avecroques.push_back(Case(3, 1));
    avecroques.push_back(Case(7, 1));
    EXPECT_EQ(cases(destinations(en(r))), avecroques);
    EXPECT_EQ(cases(coupsroi(en(r), true)), avecroques);
    en(r).derniertour = 5; // moved and came back: no castling destination
    EXPECT_EQ(cases(destinations(en(r))), pas);
}

TEST_F(Position, RoiDansUnePorteeVoitLesCasesSansMenace) {
    // White king and rook unmoved, a black rook on the f-file. Asked directly,
    // the king avoids (6,1) and (6,2) and may not castle through (6,1); as part
    // of white's reach its own reach query is nested and sees nothing, so every
    // neighbour and the castling square count as controlled.
    const int r = pose(ROI, true, 5, 1);
    pose(TOUR, true, 8, 1);
    pose(ROI, false, 1, 8, 5);
    pose(TOUR, false, 6, 8, 5);
    EXPECT_EQ(cases(destinations(en(r))), (V{{4, 1}, {4, 2}, {5, 2}}));
    EXPECT_EQ(cases(coupsroi(en(r), true)), (V{{4, 1}, {4, 2}, {5, 2}}));
    // clang-format off
    EXPECT_EQ(cases(casesatteintes(true, false)),
              (V{{4, 1}, {4, 2}, {5, 2}, {6, 1}, {6, 2}, {7, 1},          // king, castling
                 {7, 1}, {6, 1}, {5, 1},                                   // rook leftward
                 {8, 2}, {8, 3}, {8, 4}, {8, 5}, {8, 6}, {8, 7}, {8, 8}})); // rook upward
    // clang-format on
}

TEST_F(Position, AjoutepriseEtAjoutediagonales) {
    pose(CAVALIER, false, 3, 3);
    pose(CAVALIER, true, 5, 3);
    struct {
        bool couleur;
        bool atteintes;
        int c, r;
        V attendu;
    } prises[] = {
        {true, false, 3, 3, {{3, 3}}},  {true, false, 5, 3, {}}, {true, true, 5, 3, {{5, 3}}},
        {false, false, 5, 3, {{5, 3}}}, {true, true, 4, 3, {}},  {true, true, 0, 3, {}},
    };
    for (const auto& p : prises) {
        ListeCases l;
        ajouteprise(l, p.couleur, p.atteintes, p.c, p.r);
        EXPECT_EQ(cases(l), p.attendu) << p.couleur << p.atteintes << " " << p.c << "," << p.r;
    }
    struct {
        bool couleur;
        bool atteintes;
        int c, r;
        V attendu;
    } diagonales[] = {
        {true, false, 4, 3, {{3, 3}}}, // only the enemy
        {false, false, 4, 3, {{5, 3}}},
        {true, true, 4, 3, {{3, 3}, {5, 3}}}, // whatever stands there
        {true, true, 4, 6, {{3, 6}, {5, 6}}}, // empty squares too
        {true, true, 1, 6, {{2, 6}}},         // board's edge
        {true, true, 8, 6, {{7, 6}}},
        {true, true, 4, 9, {}},
    };
    for (const auto& d : diagonales) {
        ListeCases l;
        ajoutediagonales(l, d.couleur, d.atteintes, d.c, d.r);
        EXPECT_EQ(cases(l), d.attendu) << d.couleur << d.atteintes << " " << d.c << "," << d.r;
    }
    // Both append to what the list already holds.
    ListeCases l = {Case(7, 7)};
    ajouteprise(l, true, false, 3, 3);
    EXPECT_EQ(cases(l), (V{{7, 7}, {3, 3}}));
}

TEST_F(Position, MenacesEtProtegees) {
    const int tour = pose(TOUR, true, 4, 4);
    pose(ROI, true, 8, 1, 3);
    const int cav = pose(CAVALIER, false, 4, 6);
    const int pion = pose(PION, true, 6, 4);
    const int roi = pose(ROI, false, 1, 4, 3);
    pose(TOUR, false, 4, 2);
    auto m = essais::copies(menaces(en(tour)));
    ASSERT_EQ(m.size(), 3u); // the king is among the attacked
    EXPECT_TRUE(essais::memesvaleurs(m[0], en(roi)));
    EXPECT_TRUE(m[1].position == Case(4, 2));
    EXPECT_TRUE(essais::memesvaleurs(m[2], en(cav)));
    auto d = essais::copies(protegees(en(tour)));
    ASSERT_EQ(d.size(), 1u);
    EXPECT_TRUE(essais::memesvaleurs(d[0], en(pion)));
    EXPECT_EQ(essais::copies(piecesatteintes(en(tour), true)).size(), 3u);
    // Copies, not references: the position is untouched by changing them.
    m[0].prise = true;
    EXPECT_FALSE(en(roi).prise);
}

TEST_F(Position, MenacesDuPionEnDiagonaleSeulement) {
    const int p = pose(PION, true, 4, 4);
    pose(PION, false, 4, 5); // ahead: not attacked
    const int cav = pose(CAVALIER, false, 5, 5);
    pose(PION, true, 3, 5); // own on the other diagonal
    auto m = essais::copies(menaces(en(p)));
    ASSERT_EQ(m.size(), 1u);
    EXPECT_TRUE(essais::memesvaleurs(m[0], en(cav)));
    auto d = essais::copies(protegees(en(p)));
    ASSERT_EQ(d.size(), 1u);
    EXPECT_TRUE(d[0].position == Case(3, 5));
}

} // namespace
