// Controlled squares of a side, check, castling and its re-entry limits.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fixtures.h"

namespace {

using essais::cases;
using essais::coup;
using essais::Position;
using V = std::vector<Case>;

// After depart, marking entries 16 to 31 taken leaves the side false with no reach at all, whether
// its opponent's king is hidden or not.
TEST_F(Position, PorteeCoteSansPiece) {
    depart();
    for (int i = 16; i < 32; ++i)
        en(i).prise = true;
    EXPECT_TRUE(casesatteintes(false, false).empty());
    EXPECT_TRUE(casesatteintes(false, true).empty());
}

// Squares are listed piece by piece, in list order, and repeats are kept. The knight adds (1,3)
// and (5,1) a second time, plus the rook's own square (1,1), so a square held by a friendly piece
// still counts. The black pawn belongs to the other side and adds nothing.
TEST_F(Position, PorteeDansLOrdreDesPiecesAvecDoublons) {
    pose(TOUR, true, 1, 1, 2);
    pose(CAVALIER, true, 3, 2, 2);
    pose(PION, false, 8, 8, 2);
    // clang-format off
    const V attendu = {
        // rook: rightward, then upward
        {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1},
        {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8},
        // knight, in its jump order; (1,3) and (5,1) again, and the rook's square
        {1, 3}, {5, 1}, {4, 4}, {2, 4}, {1, 1}, {5, 3}};
    // clang-format on
    EXPECT_EQ(cases(casesatteintes(true, false)), attendu);
    // A piece captured in between drops out.
    en(1).prise = true;
    // Entry 1 is the knight. Once it is taken, only the rook's first 14 squares remain.
    EXPECT_EQ(cases(casesatteintes(true, false)), V(attendu.begin(), attendu.begin() + 14));
}

// The rook on (1,4) scans down, then right, then up. The black king on (4,4) ends the row, and its
// own square is included. With sansroi true the king is left out of the computation, so the row
// goes on to column 8.
TEST_F(Position, PorteeSansRoiTraverseLeRoiCache) {
    pose(TOUR, true, 1, 4, 2);
    pose(ROI, true, 8, 1, 2);
    const int roi = pose(ROI, false, 4, 4, 2);
    const V tour_gauche_bas = {{1, 3}, {1, 2}, {1, 1}};
    const V tour_haut = {{1, 5}, {1, 6}, {1, 7}, {1, 8}};
    const V roi_blanc = {{7, 1}, {7, 2}, {8, 2}};

    V avec = tour_gauche_bas;
    for (int c = 2; c <= 4; ++c)
        avec.push_back(Case(c, 4)); // stops on the king
    avec.insert(avec.end(), tour_haut.begin(), tour_haut.end());
    avec.insert(avec.end(), roi_blanc.begin(), roi_blanc.end());
    EXPECT_EQ(cases(casesatteintes(true, false)), avec);

    V sans = tour_gauche_bas;
    for (int c = 2; c <= 8; ++c)
        sans.push_back(Case(c, 4)); // runs on behind it
    sans.insert(sans.end(), tour_haut.begin(), tour_haut.end());
    sans.insert(sans.end(), roi_blanc.begin(), roi_blanc.end());
    EXPECT_EQ(cases(casesatteintes(true, true)), sans);
    EXPECT_FALSE(en(roi).prise); // shown again afterwards
}

// The white king on (4,1) stops the rook's row, and its square is listed. The king's own squares
// follow, so (3,1) appears twice.
TEST_F(Position, PorteeSansRoiNeCacheQueLeRoiAdverse) {
    // With sansroi the king hidden is the other colour's, never the side's own:
    // the rook's row still stops on its own king.
    pose(TOUR, true, 1, 1, 2);
    pose(ROI, true, 4, 1, 2);
    pose(ROI, false, 8, 8, 2);
    // clang-format off
    EXPECT_EQ(cases(casesatteintes(true, true)),
              (V{{2, 1}, {3, 1}, {4, 1},                                 // rook: rightward
                 {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}, // upward
                 {3, 1}, {3, 2}, {4, 2}, {5, 1}, {5, 2}}));              // king
    // clang-format on
}

// While gardeatteintes is nonzero, both calls return empty at once. They leave the counter as they
// found it and never hide the king. Once the counter is back at 0, the reach is computed again.
TEST_F(Position, PorteeImbriqueeVideEtNeCacheRien) {
    pose(TOUR, true, 1, 4, 2);
    const int roi = pose(ROI, false, 4, 4, 2);
    gardeatteintes = 1; // as if a reach computation were running
    EXPECT_TRUE(casesatteintes(true, true).empty());
    EXPECT_TRUE(casesatteintes(true, false).empty());
    EXPECT_EQ(gardeatteintes, 1);
    EXPECT_FALSE(en(roi).prise);
    gardeatteintes = 0;
    EXPECT_FALSE(casesatteintes(true, false).empty());
}

// The rook on e8 checks the king on e1 along the column. A white knight on e4 blocks it, but only
// while the knight is not taken.
TEST_F(Position, Enechec) {
    pose(ROI, true, 5, 1, 2);
    const int tour = pose(TOUR, false, 5, 8, 2);
    const int roinoir = pose(ROI, false, 1, 8, 2);
    EXPECT_TRUE(enechec(true));
    EXPECT_FALSE(enechec(false));
    const int bouchon = pose(CAVALIER, true, 5, 4, 2);
    EXPECT_FALSE(enechec(true));
    en(bouchon).prise = true; // a captured piece blocks nothing
    EXPECT_TRUE(enechec(true));
    en(tour).prise = true;
    EXPECT_FALSE(enechec(true));
    // A side without an uncaptured king is never in check.
    en(tour).prise = false;
    en(roinoir).prise = true;
    pose(TOUR, true, 1, 1, 2);
    EXPECT_FALSE(enechec(false));
    // With gardeechec at 1, enechec answers false even though the rook on e7 gives check, and the
    // counter is left at 1. At 0 the check is seen again.
    gardeechec = 1;
    en(tour).position = Case(5, 7);
    EXPECT_FALSE(enechec(true)); // nested: answers false at once
    EXPECT_EQ(gardeechec, 1);
    gardeechec = 0;
    EXPECT_TRUE(enechec(true));
}

// A black pawn on d5 attacks e4 diagonally, so the pawn attacks towards lower rows.
TEST_F(Position, EnechecParUnPion) {
    pose(ROI, true, 5, 4, 2);
    const int pion = pose(PION, false, 4, 5, 2);
    pose(ROI, false, 1, 8, 2);
    EXPECT_TRUE(enechec(true));
    en(pion).position = Case(5, 5); // straight ahead: no check
    EXPECT_FALSE(enechec(true));
}

// White king and both rooks unmoved, black king moved.
class Roque : public Position {
protected:
    // These hold the indices returned by pose, -1 until SetUp runs. Their order of creation makes
    // them entries 0 to 3, which the table's lambdas address directly as piece(0) to piece(2).
    int roi = -1, tourdame = -1, tourroi = -1, roinoir = -1;
    // White pieces posed without derniertour keep the default 0, which counts as unmoved. The
    // black king gets 4, which counts as having moved.
    void SetUp() override {
        Position::SetUp();
        roi = pose(ROI, true, 5, 1);
        tourdame = pose(TOUR, true, 1, 1);
        tourroi = pose(TOUR, true, 8, 1);
        roinoir = pose(ROI, false, 5, 8, 4);
    }

public:
    // place and piece are public wrappers around the protected pose and en, so the lambdas in the
    // table can alter a Roque fixture.
    int place(int type, bool couleur, int c, int r, int dt = 0) {
        return pose(type, couleur, c, r, dt);
    }
    Piece& piece(int i) { return en(i); }
};

// One row of the castling table.
struct CasRoque {
    const char* quoi;
    // prepare runs after a fresh SetUp and alters the position for that row.
    std::function<void(Roque&)> prepare;
    Coup c;
    bool accepte;
    // The message is the side's name, PETIT or GRAND, followed by the reason for the refusal, or
    // the name alone when castling is accepted.
    std::string message;
};

const std::string PETIT = "Petit Roque";
const std::string GRAND = "Grand Roque";

TEST_F(Roque, TableDesRefusEtSucces) {
    using essais::R_COMPAGNE;
    using essais::R_ILLICITE;
    using essais::R_MENACEE;
    using essais::R_NON_TROUVEE;
    using essais::R_OCCUPEES;
    using essais::R_RANGEE;
    using essais::R_ROI_BOUGE;
    using essais::R_TOUR_BOUGE;
    auto rien = [](Roque&) {};
    // The name depends on the arrival column: above 5 gives PETIT, and 5 or below gives GRAND,
    // which is why "vers la colonne 5" reads GRAND. A non-king on the origin square leaves the
    // message empty, while an empty origin square gives R_NON_TROUVEE. When both the king and the
    // rook have moved, the king's reason is the one reported.
    const CasRoque table[] = {
        {"petit roque", rien, coup(5, 1, 7, 1), true, PETIT},
        {"grand roque", rien, coup(5, 1, 3, 1), true, GRAND},
        {"piece non roi", rien, coup(8, 1, 7, 1), false, ""},
        {"origine vide cote roi", rien, coup(4, 4, 7, 4), false, PETIT + R_NON_TROUVEE},
        {"origine vide cote dame", rien, coup(4, 4, 3, 4), false, GRAND + R_NON_TROUVEE},
        {"arrivee hors rangee", rien, coup(5, 1, 7, 2), false, PETIT + R_RANGEE},
        {"roi hors rangee", [](Roque& r) { r.piece(0).position = Case(5, 2); }, coup(5, 2, 7, 2),
         false, PETIT + R_RANGEE},
        {"tour du roi prise", [](Roque& r) { r.piece(2).prise = true; }, coup(5, 1, 7, 1), false,
         PETIT + R_COMPAGNE},
        {"cavalier dans le coin", [](Roque& r) { r.piece(1).type = CAVALIER; }, coup(5, 1, 3, 1), false,
         GRAND + R_COMPAGNE},
        {"roi a bouge", [](Roque& r) { r.piece(0).derniertour = 3; }, coup(5, 1, 7, 1), false,
         PETIT + R_ROI_BOUGE},
        {"roi et tour ont bouge: la premiere raison",
         [](Roque& r) {
             r.piece(0).derniertour = 3;
             r.piece(2).derniertour = 5;
         },
         coup(5, 1, 7, 1), false, PETIT + R_ROI_BOUGE},
        {"tour a bouge", [](Roque& r) { r.piece(1).derniertour = 5; }, coup(5, 1, 3, 1), false,
         GRAND + R_TOUR_BOUGE},
        {"vers la colonne 6", rien, coup(5, 1, 6, 1), false, PETIT + R_ILLICITE},
        {"vers la colonne 8", rien, coup(5, 1, 8, 1), false, PETIT + R_ILLICITE},
        {"vers la colonne 4", rien, coup(5, 1, 4, 1), false, GRAND + R_ILLICITE},
        {"vers la colonne 2", rien, coup(5, 1, 2, 1), false, GRAND + R_ILLICITE},
        {"vers la colonne 5", rien, coup(5, 1, 5, 1), false, GRAND + R_ILLICITE},
        {"cavalier en g1", [](Roque& r) { r.place(CAVALIER, true, 7, 1); }, coup(5, 1, 7, 1), false,
         PETIT + R_OCCUPEES},
        {"fou en f1", [](Roque& r) { r.place(FOU, true, 6, 1); }, coup(5, 1, 7, 1), false,
         PETIT + R_OCCUPEES},
        {"cavalier en b1", [](Roque& r) { r.place(CAVALIER, true, 2, 1); }, coup(5, 1, 3, 1), false,
         GRAND + R_OCCUPEES},
        {"dame en d1", [](Roque& r) { r.place(REINE, true, 4, 1); }, coup(5, 1, 3, 1), false,
         GRAND + R_OCCUPEES},
        {"piece adverse entre roi et tour", [](Roque& r) { r.place(FOU, false, 3, 1); },
         coup(5, 1, 3, 1), false, GRAND + R_OCCUPEES},
        {"piece prise entre roi et tour",
         [](Roque& r) {
             const int i = r.place(CAVALIER, true, 7, 1);
             r.piece(i).prise = true;
         },
         coup(5, 1, 7, 1), true, PETIT},
        {"roi en echec cote roi", [](Roque& r) { r.place(TOUR, false, 5, 5, 3); }, coup(5, 1, 7, 1),
         false, PETIT + R_MENACEE},
        {"roi en echec cote dame", [](Roque& r) { r.place(TOUR, false, 5, 5, 3); }, coup(5, 1, 3, 1),
         false, GRAND + R_MENACEE},
        {"case de la tour menacee (h1 seule)", [](Roque& r) { r.place(FOU, false, 5, 4, 3); },
         coup(5, 1, 7, 1), false, PETIT + R_MENACEE},
        {"b1 menacee (le roi ne la traverse pas)", [](Roque& r) { r.place(FOU, false, 5, 4, 3); },
         coup(5, 1, 3, 1), false, GRAND + R_MENACEE},
        {"a1 menacee seule", [](Roque& r) { r.place(TOUR, false, 1, 5, 3); }, coup(5, 1, 3, 1), false,
         GRAND + R_MENACEE},
        {"a1 menacee n'empeche pas le petit roque", [](Roque& r) { r.place(TOUR, false, 1, 5, 3); },
         coup(5, 1, 7, 1), true, PETIT},
        {"case hors de l'etendue menacee", [](Roque& r) { r.place(TOUR, false, 4, 5, 3); },
         coup(5, 1, 7, 1), true, PETIT},
        {"tour adverse dans le coin: la couleur n'est pas regardee",
         [](Roque& r) { r.piece(2).couleur = false; }, coup(5, 1, 7, 1), false, PETIT + R_MENACEE},
    };
    // SetUp is called again for each row, on top of the call gtest made before the body, so every
    // row starts from the four fixture pieces. TearDown closes each row.
    for (const auto& cas : table) {
        SetUp();
        cas.prepare(*this);
        const std::vector<Piece> avant = pieces();
        // "xyz" shows that roque always overwrites the message, even with "" when the piece is not
        // a king.
        std::string message = "xyz";
        Piece* compagne = nullptr;
        Case destination(0, 0);
        EXPECT_EQ(roque(cas.c, message, compagne, destination), cas.accepte) << cas.quoi;
        EXPECT_EQ(message, cas.message) << cas.quoi;
        // roque only tests the move: the piece list must be unchanged, and both guards must be
        // back at 0.
        EXPECT_TRUE(essais::memesvaleurs(pieces(), avant)) << cas.quoi;
        EXPECT_EQ(gardeatteintes, 0) << cas.quoi;
        EXPECT_EQ(garderoque, 0) << cas.quoi;
        EXPECT_EQ(roquepossible(cas.c), cas.accepte) << cas.quoi;
        if (cas.accepte) {
            // On acceptance, compagne points into pieces() at the rook of that side, and
            // destination is f1 or d1.
            const bool petit = cas.c.arrivee.colonne > 5;
            EXPECT_EQ(compagne, &pieces()[static_cast<std::size_t>(petit ? tourroi : tourdame)])
                << cas.quoi;
            EXPECT_TRUE(destination == Case(petit ? 6 : 4, 1)) << cas.quoi;
        }
        EXPECT_EQ(lue(), "") << cas.quoi; // castling tests never print
        TearDown();
    }
}

// The white king has derniertour 3 and plays no part. The black king and rooks are unmoved on rank
// 8.
TEST_F(Position, RoqueNoir) {
    pose(ROI, true, 5, 1, 3);
    const int roi = pose(ROI, false, 5, 8);
    const int a8 = pose(TOUR, false, 1, 8);
    const int h8 = pose(TOUR, false, 8, 8);
    partie().trait = true; // the king's colour decides, not the side to move
    std::string m;
    Piece* compagne = nullptr;
    Case d;
    EXPECT_TRUE(roque(coup(5, 8, 7, 8), m, compagne, d));
    EXPECT_EQ(m, PETIT);
    EXPECT_EQ(compagne, &en(h8));
    EXPECT_TRUE(d == Case(6, 8));
    EXPECT_TRUE(roque(coup(5, 8, 3, 8), m, compagne, d));
    EXPECT_EQ(m, GRAND);
    EXPECT_EQ(compagne, &en(a8));
    EXPECT_TRUE(d == Case(4, 8));
    // An arrival on rank 1 breaks the rank rule. Once the black king stands on e1, e8 holds no
    // king and the move gives R_NON_TROUVEE.
    EXPECT_FALSE(roque(coup(5, 8, 7, 1), m, compagne, d));
    EXPECT_EQ(m, PETIT + essais::R_RANGEE);
    en(roi).position = Case(5, 1);
    EXPECT_FALSE(roque(coup(5, 8, 7, 8), m, compagne, d));
    EXPECT_EQ(m, PETIT + essais::R_NON_TROUVEE);
}

// With garderoque at 1, the call still works and leaves the counter at 1. At 2 it returns false
// without writing message, compagne or destination, and roquepossible refuses too.
TEST_F(Roque, ReentreeDeuxNiveauxPermis) {
    std::string message = "avant";
    Piece* compagne = &pieces()[3];
    Case destination(2, 2);
    garderoque = 1; // one castling test already running: a second level is allowed
    EXPECT_TRUE(roque(coup(5, 1, 7, 1), message, compagne, destination));
    EXPECT_EQ(garderoque, 1);
    EXPECT_EQ(message, PETIT);

    message = "avant";
    compagne = &pieces()[3];
    destination = Case(2, 2);
    garderoque = 2; // a third level is turned away and touches nothing
    EXPECT_FALSE(roque(coup(5, 1, 7, 1), message, compagne, destination));
    EXPECT_FALSE(roquepossible(coup(5, 1, 7, 1)));
    EXPECT_EQ(garderoque, 2);
    EXPECT_EQ(message, "avant");
    EXPECT_EQ(compagne, &pieces()[3]);
    EXPECT_TRUE(destination == Case(2, 2));
    garderoque = 0;
}

TEST_F(Roque, DansUnePorteeLeRoqueNeVoitAucuneMenace) {
    // A black bishop reaches h1; asked inside a reach computation, the
    // castling test sees no attacked square and accepts.
    place(FOU, false, 5, 4, 3);
    // Outside a reach computation, the bishop on e4 attacks h1, so castling on the king's side is
    // refused.
    EXPECT_FALSE(roquepossible(coup(5, 1, 7, 1)));
    gardeatteintes = 1;
    EXPECT_TRUE(roquepossible(coup(5, 1, 7, 1)));
    gardeatteintes = 0;
}

// aroque reports true only for a nonzero stored move number, so 0 counts as not castled. It prints
// only when the answer is true and verbosite is 4.
TEST_F(Position, Aroque) {
    partie().verbosite = 4;
    EXPECT_FALSE(aroque(true));
    EXPECT_FALSE(aroque(false));
    partie().roqueblancs = 0; // castled "at move 0" does not count
    EXPECT_FALSE(aroque(true));
    EXPECT_EQ(lue(), "");

    // At verbosite 3 a true answer prints nothing.
    partie().roqueblancs = 12;
    partie().verbosite = 3;
    EXPECT_TRUE(aroque(true));
    EXPECT_FALSE(aroque(false));
    EXPECT_EQ(lue(), "");

    partie().verbosite = 4;
    EXPECT_TRUE(aroque(true));
    EXPECT_EQ(lue(), " roque pass\x82 ");
    EXPECT_FALSE(aroque(false)); // a false answer never prints
    EXPECT_EQ(lue(), " roque pass\x82 ");

    partie().roquenoirs = 7;
    EXPECT_TRUE(aroque(false));
    // lue returns everything printed so far, not only the newest output, so the text appears twice
    // after the second true answer.
    EXPECT_EQ(lue(), " roque pass\x82  roque pass\x82 ");
}

} // namespace
