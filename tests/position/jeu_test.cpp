// Playing a move, the legality test and the repetition count.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fixtures.h"

namespace {

using essais::coup;
using essais::Position;

// Texts that joue leaves in its message string after castling: a king move to column 7 gives
// PETIT, a move to column 3 gives GRAND.
const std::string PETIT = "Petit Roque";
const std::string GRAND = "Grand Roque";

// A double step stores the move number negated in derniertour (tour 1 gives -1, tour 3 gives -3).
// The generation tests show that en passant reads this negative mark. The message is overwritten,
// so the "xyz" placed in it beforehand does not survive.
TEST_F(Position, JoueDoublePasMarqueNegatif) {
    depart();
    partie().tour = 1;
    std::string m = "xyz";
    EXPECT_EQ(joue(coup(5, 2, 5, 4), m), 0);
    EXPECT_EQ(m, essais::DOUBLE_PAS);
    EXPECT_TRUE(en(4).position == Case(5, 4));
    EXPECT_EQ(en(4).derniertour, -1);

    // In depart order, entry 19 is the black pawn on column 4, which makes this d7 to d5.
    partie().trait = false;
    partie().tour = 3;
    EXPECT_EQ(joue(coup(4, 7, 4, 5), m), 0);
    EXPECT_EQ(m, essais::DOUBLE_PAS);
    EXPECT_TRUE(en(19).position == Case(4, 5));
    EXPECT_EQ(en(19).derniertour, -3);
}

// A plain step stores the current tour in derniertour and empties the message.
TEST_F(Position, JouePasSimple) {
    depart();
    partie().tour = 6;
    std::string m = "xyz";
    EXPECT_EQ(joue(coup(5, 2, 5, 3), m), 0);
    EXPECT_EQ(m, "");
    EXPECT_TRUE(en(4).position == Case(5, 3));
    EXPECT_EQ(en(4).derniertour, 6);
    // Two squares from another row is no double step: a plain move.
    EXPECT_EQ(joue(coup(5, 3, 5, 5), m), 0);
    EXPECT_EQ(m, "");
    EXPECT_EQ(en(4).derniertour, 6);
}

// Promotion always turns the pawn into REINE and stamps it with tour 9. It applies to either
// colour and does not depend on whether a capture happens.
TEST_F(Position, JouePromotions) {
    pose(ROI, true, 5, 1, 2);
    pose(ROI, false, 5, 8, 2);
    const int a7 = pose(PION, true, 1, 7, 5);
    const int b7 = pose(PION, true, 2, 7, 5);
    const int tour = pose(TOUR, false, 1, 8);
    const int noir = pose(PION, false, 3, 2, 5);
    partie().tour = 9;
    std::string m;

    // The taken rook is only marked prise; it stays in the list, still on (1,8).
    EXPECT_EQ(joue(coup(2, 7, 1, 8), m), 0); // takes the rook as it promotes
    EXPECT_EQ(m, essais::PION_A_DAME);
    EXPECT_EQ(en(b7).type, REINE);
    EXPECT_TRUE(en(b7).position == Case(1, 8));
    EXPECT_EQ(en(b7).derniertour, 9);
    EXPECT_TRUE(en(tour).prise);
    EXPECT_TRUE(en(tour).position == Case(1, 8)); // keeps its last square

    m = "xyz";
    en(tour).position = Case(7, 7);
    // This diagonal move lands on an empty square, yet joue still makes it and promotes, since
    // joue never asks whether a capture was possible.
    EXPECT_EQ(joue(coup(1, 7, 2, 8), m), 0);
    EXPECT_EQ(m, essais::PION_A_DAME);
    EXPECT_EQ(en(a7).type, REINE);

    partie().trait = false;
    EXPECT_EQ(joue(coup(3, 2, 3, 1), m), 0);
    EXPECT_EQ(m, essais::PION_A_DAME);
    EXPECT_EQ(en(noir).type, REINE);
    EXPECT_TRUE(en(noir).position == Case(3, 1));
}

// Black's double step at tour 3 leaves derniertour at -3. White answering at tour 4 is exactly one
// move later, so the diagonal step to (4,6) takes the pawn beside it.
TEST_F(Position, JoueEnPassantApresLeDoublePas) {
    pose(ROI, true, 5, 1, 2);
    pose(ROI, false, 5, 8, 2);
    const int blanc = pose(PION, true, 5, 5, 2);
    const int noir = pose(PION, false, 4, 7);
    std::string m;
    partie().trait = false;
    partie().tour = 3;
    joue(coup(4, 7, 4, 5), m);
    EXPECT_EQ(en(noir).derniertour, -3);

    partie().trait = true;
    partie().tour = 4;
    EXPECT_EQ(joue(coup(5, 5, 4, 6), m), 0);
    EXPECT_EQ(m, essais::PRISE_EN_PASSANT);
    EXPECT_TRUE(en(noir).prise);
    EXPECT_TRUE(en(noir).position == Case(4, 5));
    EXPECT_TRUE(en(blanc).position == Case(4, 6));
    EXPECT_EQ(en(blanc).derniertour, 4);
}

// With the mark at -3 and tour at 5, the capture has lapsed. joue then plays the diagonal as an
// ordinary move, takes nothing and clears the message.
TEST_F(Position, JoueEnPassantRefuseDevientUnPasOrdinaire) {
    pose(ROI, true, 5, 1, 2);
    pose(ROI, false, 5, 8, 2);
    const int blanc = pose(PION, true, 5, 5, 2);
    const int noir = pose(PION, false, 4, 5, -3);
    partie().tour = 5; // one move too late
    std::string m = "xyz";
    EXPECT_EQ(joue(coup(5, 5, 4, 6), m), 0);
    EXPECT_EQ(m, ""); // no refusal reason survives
    EXPECT_FALSE(en(noir).prise);
    EXPECT_TRUE(en(blanc).position == Case(4, 6));
    EXPECT_EQ(en(blanc).derniertour, 5);
}

// Castling moves the rook beside the king, stamps both pieces with the current tour and records
// that tour in roqueblancs or roquenoirs. The -10 that stays in roquenoirs here is the value left
// by the fixture's fresh state. The black long castle below reuses tour 7 because nothing advances
// it.
TEST_F(Position, JoueRoques) {
    const int roi = pose(ROI, true, 5, 1);
    pose(TOUR, true, 1, 1);
    const int h1 = pose(TOUR, true, 8, 1);
    const int roinoir = pose(ROI, false, 5, 8);
    const int a8 = pose(TOUR, false, 1, 8);
    pose(TOUR, false, 8, 8);
    pose(PION, true, 1, 2); // close the a- and h-files between the rooks
    pose(PION, true, 8, 2);
    partie().tour = 7;
    std::string m;
    EXPECT_EQ(joue(coup(5, 1, 7, 1), m), 0);
    EXPECT_EQ(m, PETIT);
    EXPECT_TRUE(en(roi).position == Case(7, 1));
    EXPECT_TRUE(en(h1).position == Case(6, 1));
    EXPECT_EQ(en(roi).derniertour, 7);
    EXPECT_EQ(en(h1).derniertour, 7);
    EXPECT_EQ(partie().roqueblancs, 7);
    EXPECT_EQ(partie().roquenoirs, -10);

    partie().trait = false;
    EXPECT_EQ(joue(coup(5, 8, 3, 8), m), 0);
    EXPECT_EQ(m, GRAND);
    EXPECT_TRUE(en(roinoir).position == Case(3, 8));
    EXPECT_TRUE(en(a8).position == Case(4, 8));
    EXPECT_EQ(en(a8).derniertour, 7);
    EXPECT_EQ(partie().roquenoirs, 7);
    EXPECT_EQ(partie().roqueblancs, 7);
}

// Because the king's derniertour is 2, castling is refused. The two-square king move is played as
// a plain step, leaving the rook, its derniertour and roqueblancs untouched.
TEST_F(Position, JoueRoqueRefuseDevientUnPasDeRoi) {
    const int roi = pose(ROI, true, 5, 1, 2); // has moved
    const int h1 = pose(TOUR, true, 8, 1);
    pose(ROI, false, 5, 8, 2);
    partie().tour = 7;
    std::string m = "xyz";
    EXPECT_EQ(joue(coup(5, 1, 7, 1), m), 0);
    EXPECT_EQ(m, "");
    EXPECT_TRUE(en(roi).position == Case(7, 1));
    EXPECT_TRUE(en(h1).position == Case(8, 1));
    EXPECT_EQ(en(h1).derniertour, 0);
    EXPECT_EQ(partie().roqueblancs, -10);
}

// A one-square king move beside an unmoved rook is not castling, so roqueblancs keeps -10.
TEST_F(Position, JouePasDeRoiOrdinaire) {
    const int roi = pose(ROI, true, 5, 1);
    pose(TOUR, true, 8, 1);
    pose(ROI, false, 5, 8, 2);
    partie().tour = 2;
    std::string m = "xyz";
    EXPECT_EQ(joue(coup(5, 1, 6, 1), m), 0);
    EXPECT_EQ(m, "");
    EXPECT_TRUE(en(roi).position == Case(6, 1));
    EXPECT_EQ(en(roi).derniertour, 2);
    EXPECT_EQ(partie().roqueblancs, -10);
}

// joue marks whatever stands on the destination as prise, even a piece of the mover's own colour.
TEST_F(Position, JouePrendSansRegarderLaCouleur) {
    depart();
    partie().tour = 2;
    std::string m;
    EXPECT_EQ(joue(coup(4, 1, 4, 2), m), 0); // queen onto its own pawn
    EXPECT_TRUE(en(3).prise);
    EXPECT_TRUE(en(3).position == Case(4, 2));
    EXPECT_TRUE(en(14).position == Case(4, 2));
    // pieceen returns the queen at index 14 even though the taken pawn at index 3 comes earlier on
    // the same square. This shows that taken pieces do not count as occupants.
    EXPECT_TRUE(pieceen(Case(4, 2)) == pieces().begin() + 14);
    EXPECT_EQ(m, "");
}

// Same effect as joue; lue() being empty shows that nothing reaches the console.
TEST_F(Position, JouesansmessageFaitLaMemeChose) {
    depart();
    partie().tour = 1;
    EXPECT_EQ(jouesansmessage(coup(5, 2, 5, 4)), 0);
    EXPECT_TRUE(en(4).position == Case(5, 4));
    EXPECT_EQ(en(4).derniertour, -1);
    EXPECT_EQ(lue(), "");
}

// coupvalide may try a move, but it must leave no trace. The piece values, including derniertour,
// must be unchanged, and so must the game state. The vector must also keep its buffer: the same
// data() pointer and the same address for the king.
TEST_F(Position, CoupvalideAccepteSansRienChanger) {
    depart();
    partie().tour = 1;
    const std::vector<Piece> avant = pieces();
    const Partie etat = partie();
    const Piece* donnees = pieces().data();
    const Piece* roi = &pieces()[15];
    for (const Coup& c : {coup(5, 2, 5, 4), coup(5, 2, 5, 3), coup(2, 1, 3, 3), coup(7, 1, 8, 3)}) {
        EXPECT_TRUE(coupvalide(c)) << c.texte();
        EXPECT_TRUE(essais::memesvaleurs(pieces(), avant)) << c.texte();
        EXPECT_TRUE(essais::memesvaleurs(partie(), etat)) << c.texte();
    }
    EXPECT_EQ(pieces().data(), donnees);
    EXPECT_EQ(&pieces()[15], roi);
    EXPECT_TRUE(essais::memesvaleurs(*roi, avant[15]));
    EXPECT_EQ(lue(), "");
}

// Accepting castling does not play it, so roqueblancs stays at -10 and the rook keeps derniertour
// 0.
TEST_F(Position, CoupvalideRoqueAccepteNeLeJouePas) {
    const int roi = pose(ROI, true, 5, 1);
    const int h1 = pose(TOUR, true, 8, 1);
    pose(ROI, false, 5, 8, 2);
    partie().tour = 4;
    EXPECT_TRUE(coupvalide(coup(5, 1, 7, 1)));
    EXPECT_EQ(partie().roqueblancs, -10);
    EXPECT_TRUE(en(roi).position == Case(5, 1));
    EXPECT_TRUE(en(h1).position == Case(8, 1));
    EXPECT_EQ(en(h1).derniertour, 0);
    EXPECT_EQ(lue(), "");
}

// Selects the position that each refusal case builds before the move is tried.
enum Montage { DEPART, CLOUAGE, ECHEC };

struct CasRefus {
    const char* quoi;
    Montage montage;
    bool trait;
    Coup c;
};

// Every refusal prints exactly one "Mouvement impossible" line and changes nothing, not even the
// vector's storage.
TEST_F(Position, CoupvalideRefusUneLigneEtRienNeChange) {
    const CasRefus table[] = {
        {"origine vide", DEPART, true, coup(5, 4, 5, 5)},
        {"piece du camp qui n'a pas le trait", DEPART, true, coup(5, 7, 5, 6)},
        {"blanc quand les noirs ont le trait", DEPART, false, coup(5, 2, 5, 4)},
        {"hors des destinations", DEPART, true, coup(5, 2, 5, 5)},
        {"piece sans destination", DEPART, true, coup(1, 1, 1, 2)},
        {"destination hors echiquier", DEPART, true, coup(2, 1, 0, 2)},
        {"piece clouee", CLOUAGE, true, coup(5, 2, 4, 3)},
        {"roi prenant une piece defendue", CLOUAGE, true, coup(5, 1, 6, 2)},
        {"pion qui ne pare pas l'echec", ECHEC, true, coup(1, 2, 1, 3)},
    };
    for (const auto& cas : table) {
        // Calling SetUp and TearDown by hand gives each case an empty board and console, and runs
        // the fixture's closing checks for every case.
        SetUp();
        if (cas.montage == DEPART) {
            depart();
        } else if (cas.montage == CLOUAGE) {
            pose(ROI, true, 5, 1, 2);
            pose(FOU, true, 5, 2, 2);  // pinned on the e-file
            pose(TOUR, false, 5, 8, 2); // pins it
            pose(ROI, false, 1, 8, 2);
            pose(CAVALIER, false, 6, 2, 2); // next to the king, defended by the rook beside it
            pose(TOUR, false, 8, 2, 2);
        } else {
            pose(ROI, true, 5, 1, 2);
            pose(TOUR, false, 5, 8, 2); // gives check
            pose(ROI, false, 1, 8, 2);
            pose(PION, true, 1, 2);
        }
        partie().trait = cas.trait;
        partie().tour = 5;
        // A value other than the fresh -10, so that any change coupvalide makes to the castling
        // state would show in memesvaleurs.
        partie().roqueblancs = 3;
        const std::vector<Piece> avant = pieces();
        const Partie etat = partie();
        const Piece* donnees = pieces().data();
        EXPECT_FALSE(coupvalide(cas.c)) << cas.quoi;
        EXPECT_EQ(lue(), "Mouvement impossible\n") << cas.quoi;
        EXPECT_TRUE(essais::memesvaleurs(pieces(), avant)) << cas.quoi;
        EXPECT_TRUE(essais::memesvaleurs(partie(), etat)) << cas.quoi;
        EXPECT_EQ(pieces().data(), donnees) << cas.quoi;
        TearDown();
    }
}

// Taking the checking knight with the c-pawn parries the check, so the move is accepted silently.
TEST_F(Position, CoupvalidePrendreLaPieceQuiFaitEchec) {
    pose(ROI, true, 5, 1, 2);
    pose(ROI, false, 1, 8, 2);
    pose(CAVALIER, false, 4, 3, 2); // gives check
    pose(PION, true, 3, 2, 2);
    partie().tour = 5;
    EXPECT_TRUE(coupvalide(coup(3, 2, 4, 3)));
    EXPECT_EQ(lue(), "");
}

// After the trial, the black pawn at index 2 is not left marked prise: coupvalide rolls back the
// capture it tested.
TEST_F(Position, CoupvalideEnPassantQuiDecouvreLeRoi) {
    // Both pawns leave the fifth row: the rook then reaches the king.
    pose(ROI, true, 1, 5, 2);
    pose(PION, true, 2, 5, 2);
    pose(PION, false, 3, 5, -3);
    pose(TOUR, false, 8, 5, 2);
    pose(ROI, false, 8, 8, 2);
    partie().tour = 4;
    EXPECT_FALSE(coupvalide(coup(2, 5, 3, 6)));
    EXPECT_EQ(lue(), "Mouvement impossible\n");
    EXPECT_FALSE(pieces()[2].prise);
}

// The count is 1 plus the history entries, except the last, that match the current pieces.
TEST_F(Position, RepetitionsComptes) {
    depart();
    EXPECT_EQ(repetitions(), 1);

    // With [e] only the last entry is present, so the count stays 1. [e,e] gives 2 and [e,e,e]
    // gives 3.
    historique().push_back(essais::etape());
    EXPECT_EQ(repetitions(), 1); // a single entry is never compared

    historique().push_back(essais::etape());
    EXPECT_EQ(repetitions(), 2);

    historique().push_back(essais::etape());
    EXPECT_EQ(repetitions(), 3);

    // The last entry is never compared, whatever it holds.
    historique().back().first[0].prise = true;
    EXPECT_EQ(repetitions(), 3);
    historique()[0].first[0].prise = true;
    EXPECT_EQ(repetitions(), 2);
}

// Only the piece lists are compared: derniertour and the whole Partie half are ignored.
TEST_F(Position, RepetitionsIgnoreDerniertourEtPartie) {
    depart();
    Etape e = essais::etape();
    for (Piece& p : e.first)
        p.derniertour = 42;
    e.second.trait = false;
    e.second.roqueblancs = 9;
    e.second.tour = 30;
    historique().push_back(e);
    historique().push_back(essais::etape());
    EXPECT_EQ(repetitions(), 2);
}

// The comparison goes entry by entry in list order. Swapping the two knights draws the same board,
// yet it does not count as a repetition.
TEST_F(Position, RepetitionsComparePlaceParPlace) {
    depart();
    Etape e = essais::etape();
    std::swap(e.first[10].position, e.first[11].position); // the knights swap
    historique().push_back(e);
    historique().push_back(essais::etape());
    EXPECT_EQ(repetitions(), 1);
    EXPECT_EQ(lue(), "");
}

// Trace: on the first round the history holds S0..S3 with S3 not compared, and the start position
// S0 matches once, giving 2. On the second round the history holds S0..S3 twice, and S0 matches
// twice, giving 3.
TEST_F(Position, RepetitionsDUnePartieDeCavaliers) {
    // The game loop pushes its entry before each half-move: after Nf3 Nf6 Ng1
    // Ng8 the start position stands for the second time, and after the same
    // four again for the third.
    depart();
    const Coup aller[] = {coup(7, 1, 6, 3), coup(7, 8, 6, 6), coup(6, 3, 7, 1), coup(6, 6, 7, 8)};
    int compte = 0;
    for (int tourne = 0; tourne < 2; ++tourne) {
        for (int i = 0; i < 4; ++i) {
            const bool blanc = i % 2 == 0;
            partie().trait = blanc;
            // The move number advances before each white half-move, as a full move begins.
            if (blanc)
                ++partie().tour;
            historique().push_back(essais::etape());
            ASSERT_TRUE(coupvalide(aller[i])) << i;
            std::string m;
            joue(aller[i], m);
            compte = repetitions();
            // Until the last half-move of the second round, no position may count three times.
            if (i < 3 || tourne == 0) {
                EXPECT_LE(compte, 2) << tourne << " " << i;
            }
        }
        EXPECT_EQ(compte, tourne + 2);
    }
}

} // namespace
