// The fast evaluation against the evaluation written term by term from the
// generators' lists, on many positions: random legal games, and random
// placements that reach the corners of the rules (castling rights, en passant
// targets, kind codes outside 0..5, pieces at (0,0) as a malformed file can
// leave them, two pieces on one square). Any shortcut of the fast form that
// changes a score shows up here.

#include <random>
#include <string>
#include <vector>

#include "engine/evaluation.h"
#include "position/plateau.h"
#include "hasard.h"
#include "outils.h"

namespace {

using essaismoteur::bilanreference;
using essaismoteur::evaluereference;
using essaismoteur::Instantane;
using essaismoteur::Moteur;

class EvaluationCroisee : public Moteur {
protected:
    // Compares every form on the position as it stands; answers false at the
    // first disagreement, with a description.
    ::testing::AssertionResult concorde() {
        for (bool c : {true, false}) {
            const Instantane avant;
            const int ref = evaluereference(c);
            const int rapide = evalue(c);
            const int litterale = evaluelitterale(c);
            const int b = bilan(c);
            const int attendu = bilanreference(c);
            const std::string ecarts = avant.ecarts();
            if (rapide != ref || litterale != ref || b != attendu || !ecarts.empty())
                return ::testing::AssertionFailure()
                       << (c ? "white" : "black") << ": reference " << ref << ", evalue " << rapide
                       << ", evaluelitterale " << litterale << ", bilan " << b << " (reference " << attendu
                       << ") " << ecarts << "\n"
                       << essaismoteur::decritposition();
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(EvaluationCroisee, RandomLegalGames) {
    std::mt19937 hasard(20240601u);
    int positions = 0;
    for (int partieno = 0; partieno < 14; ++partieno) {
        pieces().clear();
        historique().clear();
        partie() = Partie();
        depart();
        for (int demi = 0; demi < 90; ++demi) {
            if (partie().trait) ++partie().tour;
            // The state as the game has it, and, where a pawn stands on its
            // fifth row, one move later (an en passant target lapses).
            ASSERT_TRUE(concorde()) << "game " << partieno << " half-move " << demi;
            bool cinquieme = false;
            for (const Piece& p : pieces())
                cinquieme = cinquieme || (!p.prise && p.type == PION && p.position.rangee == (p.couleur ? 5 : 4));
            if (cinquieme) {
                ++partie().tour;
                ASSERT_TRUE(concorde()) << "game " << partieno << " half-move " << demi << ", tour + 1";
                --partie().tour;
            }
            ++positions;
            if (!essaismoteur::joueauhasard(hasard)) break;
            partie().trait = !partie().trait;
        }
    }
    EXPECT_GT(positions, 500);
}

TEST_F(EvaluationCroisee, RandomPlacements) {
    std::mt19937 hasard(7u);
    for (int i = 0; i < 2000; ++i) {
        essaismoteur::placeauhasard(hasard);
        ASSERT_TRUE(concorde()) << "placement " << i;
    }
}

// Weights of every size, the huge ones included: the fast form may gather the
// sums before it multiplies only because 32-bit wrapping allows any order.
TEST_F(EvaluationCroisee, RandomWeights) {
    std::mt19937 hasard(99u);
    for (int i = 0; i < 600; ++i) {
        essaismoteur::placeauhasard(hasard);
        std::map<int, int>& w = ponderations();
        for (int k = 0; k < 6; ++k) {
            switch (hasard() % 4) {
            case 0: w[k] = static_cast<int>(hasard() % 21) - 10; break;
            case 1: w[k] = static_cast<int>(hasard()); break; // any 32-bit pattern
            case 2: w[k] = 0; break;
            default: ponderations().erase(k); break;
            }
        }
        ASSERT_TRUE(concorde()) << "placement " << i;
    }
}

// A leaf scored from its parent's sums recounts only what the move changed
// or touched; told less than that, its sums are no longer a full count.
TEST_F(EvaluationCroisee, ALeafFromItsParentNeedsEverythingTheMoveTouched) {
    // After E2 E4 D7 D5, the move E4 E5: the pawn leaves the black pawn it
    // attacked, which no longer attacks it.
    depart();
    pieceen(Case(5, 2))->position = Case(5, 4);
    pieceen(Case(4, 7))->position = Case(4, 5);
    partie().tour = 3;
    ::Plateau parent;
    parent.construit();
    Feuilles f;
    f.prepare(parent);
    const Changements faits = joueplateau(parent, Coup(Case(5, 4), Case(5, 5)));
    ASSERT_EQ(faits.n, 1);
    Piece avant = pieces()[faits.indices[0]];
    avant.position = Case(5, 4);
    ::Plateau feuille;
    feuille.suit(parent, faits.indices, faits.n, &avant);
    const uint64_t arrivee = bitcase(numerocase(5, 5));
    const uint64_t touchees = bitcase(numerocase(5, 4)) | arrivee;
    EXPECT_TRUE(f.sommesexactes(feuille, touchees, faits.indices, faits.n));
    for (bool c : {true, false})
        EXPECT_EQ(f.bilan(feuille, c, touchees, faits.indices, faits.n), bilanplateau(feuille, c)) << c;
    // Unknown changes send the leaf to a full count.
    EXPECT_TRUE(f.sommesexactes(feuille, 0, faits.indices, -1));

    struct Oubli {
        const char* quoi;
        uint64_t touchees;
        int n;
    };
    const Oubli oublis[] = {{"everything", 0, 0}, {"the square left", arrivee, faits.n}, {"the pawn", touchees, 0}};
    for (const Oubli& o : oublis) {
        EXPECT_FALSE(f.sommesexactes(feuille, o.touchees, faits.indices, o.n)) << o.quoi;
#ifdef MORVATH_VERIFIE
        // The checking build stops at the leaf itself.
        EXPECT_DEATH(f.bilan(feuille, true, o.touchees, faits.indices, o.n), "reprises du parent") << o.quoi;
#endif
    }
}

} // namespace
