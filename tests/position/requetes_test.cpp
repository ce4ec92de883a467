// Piece-list queries.

#include <gtest/gtest.h>

#include <vector>

#include "fixtures.h"

namespace {

using essais::Position;

TEST_F(Position, HorsEchiquierNiLibreNiExamine) {
    depart();
    const int hors[][2] = {{0, 5}, {9, 1}, {4, 0}, {4, 9}, {-1, -1}};
    for (const auto& h : hors) {
        EXPECT_FALSE(caselibre(h[0], h[1])) << h[0] << "," << h[1];
        bool occupee = true;
        Piece occupant;
        occupant.type = 42;
        occupant.position = Case(7, 7);
        EXPECT_FALSE(examinecase(occupee, occupant, h[0], h[1]));
        EXPECT_FALSE(occupee);
        EXPECT_EQ(occupant.type, 42); // not touched
        EXPECT_TRUE(occupant.position == Case(7, 7));
    }
}

TEST_F(Position, ExamineCaseVideEtOccupee) {
    depart();
    bool occupee = true;
    Piece occupant;
    occupant.type = 42;
    EXPECT_TRUE(examinecase(occupee, occupant, 4, 4));
    EXPECT_FALSE(occupee);
    EXPECT_TRUE(caselibre(4, 4));

    EXPECT_FALSE(examinecase(occupee, occupant, 4, 8));
    EXPECT_TRUE(occupee);
    EXPECT_TRUE(essais::memesvaleurs(occupant, pieces()[30])); // the black queen
    EXPECT_FALSE(caselibre(4, 8));
}

TEST_F(Position, UnePiecePriseNOccupePas) {
    pose(REINE, false, 3, 3, 0, true);
    EXPECT_TRUE(caselibre(3, 3));
    EXPECT_TRUE(pieceen(Case(3, 3)) == pieces().end());
}

TEST_F(Position, PriseAvantNonPriseSurLaMemeCase) {
    pose(REINE, false, 3, 3, 0, true);
    const int vivante = pose(CAVALIER, true, 3, 3, 6);
    EXPECT_TRUE(pieceen(Case(3, 3)) == pieces().begin() + vivante);
    bool occupee = false;
    Piece occupant;
    EXPECT_FALSE(examinecase(occupee, occupant, 3, 3));
    EXPECT_TRUE(occupee);
    EXPECT_TRUE(essais::memesvaleurs(occupant, en(vivante)));
    EXPECT_FALSE(caselibre(3, 3));
}

TEST_F(Position, PremiereNonPriseDansLOrdre) {
    // Two uncaptured pieces on one square (only a broken position has that):
    // the first one in list order answers.
    pose(TOUR, true, 6, 6);
    pose(FOU, false, 6, 6);
    EXPECT_TRUE(pieceen(Case(6, 6)) == pieces().begin());
}

TEST_F(Position, PositionDeDepart) {
    depart();
    EXPECT_TRUE(pieceen(Case(5, 1)) == pieces().begin() + 15);
    EXPECT_TRUE(pieceen(Case(5, 8)) == pieces().begin() + 31);
    EXPECT_TRUE(pieceen(Case(5, 4)) == pieces().end());
    EXPECT_TRUE(trouvepiece(ROI, true) == pieces().begin() + 15);
    EXPECT_TRUE(trouvepiece(ROI, false) == pieces().begin() + 31);
    EXPECT_TRUE(trouvepiece(REINE, false) == pieces().begin() + 30);
    EXPECT_TRUE(trouvepiece(PION, false) == pieces().begin() + 16);
    // pieceen answers a reference into the position itself.
    pieceen(Case(1, 2))->derniertour = 3;
    EXPECT_EQ(pieces()[0].derniertour, 3);
}

TEST_F(Position, RoiPrisIntrouvable) {
    pose(ROI, true, 5, 1, 0, true);
    pose(ROI, false, 5, 8);
    EXPECT_TRUE(trouvepiece(ROI, true) == pieces().end());
    EXPECT_TRUE(trouvepiece(ROI, false) == pieces().begin() + 1);
    EXPECT_TRUE(trouvepiece(TOUR, false) == pieces().end());
}

TEST_F(Position, PieceenSansTestDEchiquier) {
    // No board test: a piece that holds an off-board position is found there.
    const int i = pose(CAVALIER, true, 0, 0);
    EXPECT_TRUE(pieceen(Case(0, 0)) == pieces().begin() + i);
    EXPECT_TRUE(pieceen(Case(9, 9)) == pieces().end());
}

TEST_F(Position, IndexEnRetardSeVoit) {
    // The index follows the list only where it is told: a king hidden and
    // shown again without reindexecase leaves its square behind.
    depart();
    pose(TOUR, false, 4, 4);
    pose(FOU, true, 4, 4); // two on one square: the first in list order
    IndexCases index;
    EXPECT_TRUE(indexdecritpieces());
    Piece& roi = pieces()[15];
    roi.prise = true;
    EXPECT_FALSE(indexdecritpieces());
#ifdef MORVATH_VERIFIE
    // The checking build stops at the first read of that square.
    EXPECT_DEATH(caselibre(5, 1), "IndexCases");
#endif
    reindexecase(roi.position);
    EXPECT_TRUE(indexdecritpieces());
    EXPECT_TRUE(caselibre(5, 1));
    roi.prise = false;
    EXPECT_FALSE(indexdecritpieces());
    reindexecase(roi.position);
    EXPECT_TRUE(indexdecritpieces());
}

TEST(Memespieces, Comparaisons) {
    Piece a1;
    a1.type = TOUR;
    a1.position = Case(1, 1);
    Piece a2;
    a2.type = ROI;
    a2.couleur = false;
    a2.position = Case(5, 8);
    const std::vector<Piece> a = {a1, a2};

    std::vector<Piece> derniertour = a;
    derniertour[1].derniertour = 17;
    std::vector<Piece> prise = a;
    prise[1].prise = true;
    std::vector<Piece> plus_longue = a;
    plus_longue.push_back(a1);
    const std::vector<Piece> plus_courte = {a1};
    const std::vector<Piece> vide;

    EXPECT_TRUE(memespieces(a, a));
    EXPECT_TRUE(memespieces(vide, a)); // an empty first list is equal to anything
    EXPECT_TRUE(memespieces(vide, vide));
    EXPECT_TRUE(memespieces(a, derniertour));
    EXPECT_FALSE(memespieces(a, prise));
    EXPECT_TRUE(memespieces(a, plus_longue)); // only a's length bounds the comparison
    EXPECT_FALSE(memespieces(a, plus_courte));
    EXPECT_FALSE(memespieces(a, vide));
}

TEST(Memespieces, NeLitJamaisAuDelaDeLaSecondeListe) {
    // b's storage goes on with a piece equal to a's last one; a comparison that
    // read past b's length would answer true.
    const std::vector<Piece> a(3);
    const std::vector<Piece> stock(3);
    EXPECT_FALSE(memespieces(a.data(), a.size(), stock.data(), 2));
    EXPECT_TRUE(memespieces(a.data(), a.size(), stock.data(), 3));
    EXPECT_TRUE(memespieces(a.data(), 0, stock.data(), 0));
}

TEST(Memespieces, AvecUneEtape) {
    ListePieces entree;
    Piece p;
    p.position = Case(2, 2);
    entree.push_back(p);
    std::vector<Piece> courant = {p};
    EXPECT_TRUE(memespieces(entree, courant));
    courant[0].position = Case(2, 3);
    EXPECT_FALSE(memespieces(entree, courant));
}

TEST_F(Position, Estpromotion) {
    pose(PION, true, 1, 7);  // 0 white pawn
    pose(PION, false, 3, 2); // 1 black pawn
    pose(TOUR, true, 8, 7);  // 2 white rook
    pose(PION, true, 6, 6, 0, true);
    pose(PION, true, 2, 2);  // 4 white pawn on its home row
    pose(PION, false, 7, 7); // 5 black pawn on its home row
    struct {
        const char* quoi;
        Coup c;
        bool promotion;
    } cas[] = {
        {"pion blanc vers 8", essais::coup(1, 7, 1, 8), true},
        {"pion blanc vers 8 en prenant", essais::coup(1, 7, 2, 8), true},
        {"pion noir vers 1", essais::coup(3, 2, 3, 1), true},
        {"pion blanc vers 1", essais::coup(2, 2, 2, 1), true},
        {"pion noir vers 8", essais::coup(7, 7, 7, 8), true},
        {"tour vers 8", essais::coup(8, 7, 8, 8), false},
        {"origine vide", essais::coup(4, 7, 4, 8), false},
        {"origine prise seulement", essais::coup(6, 6, 6, 8), false},
        {"pion vers 7", essais::coup(2, 2, 2, 7), false},
        {"pion vers 4", essais::coup(1, 7, 1, 4), false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(c.c.estpromotion(), c.promotion) << c.quoi;
}

TEST(Listes, Absente) {
    const ListeCases vide{};
    EXPECT_TRUE(absente(vide, Case(1, 1)));
    EXPECT_TRUE(absente(vide, Case()));
    const ListeCases l = {Case(1, 1), Case(3, 2), Case(3, 2)};
    EXPECT_FALSE(absente(l, Case(3, 2)));
    EXPECT_FALSE(absente(l, Case(1, 1)));
    EXPECT_TRUE(absente(l, Case(2, 3)));
}

TEST(Listes, Concatene) {
    const ListeCases a = {Case(1, 1), Case(2, 2)};
    const ListeCases b = {Case(2, 2), Case(3, 3)};
    const ListeCases c = concatene(a, b);
    EXPECT_EQ(essais::cases(c),
              (std::vector<Case>{Case(1, 1), Case(2, 2), Case(2, 2), Case(3, 3)}));
    EXPECT_EQ(a.size(), 2u);
    EXPECT_EQ(b.size(), 2u);
    EXPECT_EQ(essais::cases(concatene(ListeCases(), b)), essais::cases(b));
    EXPECT_EQ(essais::cases(concatene(a, ListeCases())), essais::cases(a));
}

TEST(Listes, ConcateneAuDelaDeLaCapaciteInterne) {
    // A queen's full reach and a side's reach run past a short list's inline room.
    ListeCases a;
    ListeCases b;
    for (int i = 0; i < 50; ++i)
        a.push_back(Case(i, 1));
    for (int i = 0; i < 70; ++i)
        b.push_back(Case(i, 2));
    const ListeCases c = concatene(a, b);
    ASSERT_EQ(c.size(), 120u);
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(c[static_cast<std::size_t>(i)] == Case(i, 1));
    for (int i = 0; i < 70; ++i)
        EXPECT_TRUE(c[static_cast<std::size_t>(50 + i)] == Case(i, 2));
    ListeCases copie = c;
    copie = a;
    EXPECT_EQ(copie.size(), 50u);
}

} // namespace
