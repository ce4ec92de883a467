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

} // namespace
