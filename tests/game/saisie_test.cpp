// The human's input: squares, commands and the retry question, read from a
// scripted stream.

#include <filesystem>
#include <sstream>
#include <string>

#include "game/affichage.h"
#include "game/fichiers.h"
#include "game/saisie.h"
#include "outils.h"

namespace {

using essaisjeu::Jeu;
using essaisjeu::LIGNE_BLANCS_DEPART;
using essaisjeu::LIGNE_NOIRS_DEPART;
using essaisjeu::Repertoire;
using essaisjeu::SEPARATEUR;

// Each attempt at a move starts with this prompt; a command typed at the origin prints its own
// message and then the prompt again.
const std::string INVITE = "Taper R pour revenir au tour pr" CP_E_AIGU "c" CP_E_AIGU
                           "dent, sinon c'est " CP_A_GRAVE " vous : ";
// After a refused move the answer is read from the same stream: O retries, N ends with the move as
// it stands.
const std::string REGRET = "Coup impossible. Un regret :O/N ? \n";
const std::string IMPOSSIBLE = "Mouvement impossible\n";
// The offending character is echoed before these; a column letter is upper-cased first, a row
// character is not.
const std::string COLONNE = " N'est pas dans [A-H]\n";
const std::string RANGEE = " N'est pas dans [1-8]\n";

// Columns count from 1 for A to 8 for H; 0 means no column or row has been accepted yet.
void verifiecase(const Case& c, int colonne, int rangee) {
    EXPECT_EQ(c.colonne, colonne);
    EXPECT_EQ(c.rangee, rangee);
}

// The character is passed by reference: bytes such as 'l', 'a', '_' and '`' come back shifted down
// by 32 whether or not they make a command. Digits, newline, NUL and bytes above 127 are left
// unchanged.
TEST(Estcommande, Table) {
    const struct {
        char lu;
        char apres;
        bool commande;
    } cas[] = {
        {'+', '+', true},  {'-', '-', true},  {'l', 'L', true},  {'L', 'L', true},
        {'r', 'R', true},  {'s', 'S', true},  {'S', 'S', true},  {'a', 'A', false},
        {'_', '?', false}, {'`', '@', false}, {'2', '2', false}, {'\n', '\n', false},
        {'\0', '\0', false}, {'\xEC', '\xEC', false},
    };
    for (const auto& c : cas) {
        char ch = c.lu;
        EXPECT_EQ(estcommande(ch), c.commande) << static_cast<int>(c.lu);
        EXPECT_EQ(ch, c.apres) << static_cast<int>(c.lu);
    }
}

// liscase reads a column character and then a row character, and drops the one after that.
// "e2e4\n" therefore loses the second 'e' and leaves "4\n". A command character in the column
// place returns true at once.
TEST_F(Jeu, LiscaseTable) {
    const struct {
        const char* entree;
        bool reponse;
        char ch;
        int colonne, rangee;
        std::string sortie;
        const char* reste;
    } cas[] = {
        {"e2\n", true, '2', 5, 2, "", ""},
        {"H8\nx", true, '8', 8, 8, "", "x"},
        {"i2\n", false, '2', 0, 2, "I" + COLONNE, ""},
        {"e9\n", false, '9', 5, 0, "9" + RANGEE, ""},
        {"z0\n", false, '0', 0, 0, "Z" + COLONNE + "0" + RANGEE, ""},
        {"+\nx", true, '+', 0, 0, "", "x"},
        {"s\n", true, 'S', 0, 0, "", ""},
        {"e+\n", false, '+', 5, 0, "+" + RANGEE, ""},       // the caller runs the +
        {"el\n", false, 'l', 5, 0, "l" + RANGEE, ""},       // the row is not upper-cased
        {"e2e4\n", true, '2', 5, 2, "", "4\n"},             // the third character is dropped
        {"e\nb1\n", false, '\n', 5, 0, "\n" + RANGEE, "1\n"}, // Enter taken as the row
        {"\xE9" "2\n", false, '2', 0, 2, COLONNE, ""},       // a byte above 127 shows as nothing
        {"", false, '\0', 0, 0, COLONNE + RANGEE, ""},      // ended input reads as 0
    };
    for (const auto& c : cas) {
        // Clears the captured console so that lue() holds only this case's output.
        efface();
        std::istringstream entree(c.entree);
        char ch = 'x';
        Case k;
        EXPECT_EQ(liscase(ch, k, entree), c.reponse) << c.entree;
        EXPECT_EQ(ch, c.ch) << c.entree;
        verifiecase(k, c.colonne, c.rangee);
        EXPECT_EQ(lue(), c.sortie) << c.entree;
        std::string reste;
        // Reads everything up to the end to show what liscase left unconsumed.
        std::getline(entree, reste, '\0');
        EXPECT_EQ(reste, c.reste) << c.entree;
    }
}

// A refused half does not reset the square. "c9" sets the column to 3 but keeps the old row 3.
// "x4" then keeps column 3 and sets the row to 4.
TEST_F(Jeu, LiscaseKeepsTheAcceptedHalfOfASquare) {
    std::istringstream entree("c9\nx4\n");
    Case k(2, 3);
    char ch = 0;
    EXPECT_FALSE(liscase(ch, k, entree));
    verifiecase(k, 3, 3);
    EXPECT_FALSE(liscase(ch, k, entree));
    verifiecase(k, 3, 4);
}

// Sets up the game with depart() so that pieces exist; joue feeds the text to couphumain as its
// whole input.
class Saisie : public Jeu {
protected:
    void SetUp() override {
        Jeu::SetUp();
        depart();
    }
    Coup joue(const std::string& texte) {
        std::istringstream entree(texte);
        return couphumain(entree);
    }
};

// couphumain only returns the move: the E2 pawn still stands on row 2. Only the origin is echoed,
// as "E2-->".
TEST_F(Saisie, AcceptedMove) {
    const Coup c = joue("e2\ne4\n");
    verifiecase(c.depart, 5, 2);
    verifiecase(c.arrivee, 5, 4);
    EXPECT_FALSE(c.pat);
    EXPECT_EQ(c.meneaumat, 0);
    EXPECT_EQ(lue(), INVITE + "E2-->");
    EXPECT_EQ(pieces()[4].position.rangee, 2); // not played here
}

// With a refused origin the destination is never read; the question follows at once. The origin
// shows as "@0" because column 0 prints one letter before A.
TEST_F(Saisie, RefusedOriginThenNo) {
    const Coup c = joue("i2\nN\n");
    verifiecase(c.depart, 0, 0);
    verifiecase(c.arrivee, 0, 0);
    EXPECT_EQ(lue(), INVITE + "I" + COLONNE + "@0-->" + REGRET);
}

// The destination 5,5 from the refused first attempt survives, because X9 is refused in both
// halves.
TEST_F(Saisie, TheMoveIsNotClearedBetweenAttempts) {
    // E2-E5 refused, retried; D2 accepted with a refused destination.
    const Coup c = joue("e2\ne5\nO\nd2\nx9\nN\n");
    verifiecase(c.depart, 4, 2);
    verifiecase(c.arrivee, 5, 5);
    EXPECT_EQ(lue(), INVITE + "E2-->" + IMPOSSIBLE + REGRET + INVITE + "D2-->" + "X" + COLONNE +
                         "9" + RANGEE + REGRET);
}

TEST_F(Saisie, YesAnswerOnALineWithMore) {
    // o counts as yes, u is dropped and i starts the next origin; the origin
    // of the first attempt is still shown.
    const Coup c = joue("e2\ne5\noui\nN\n");
    // The second attempt never reaches its destination, so the arrival square still holds E5 from
    // the first attempt.
    verifiecase(c.depart, 5, 2);
    verifiecase(c.arrivee, 5, 5);
    EXPECT_EQ(lue(), INVITE + "E2-->" + IMPOSSIBLE + REGRET + INVITE + "I" + COLONNE + "\n" +
                         RANGEE + "E2-->" + REGRET);
}

// After "e2", the 'e' of "e4" is dropped. The destination then reads '4' as its column and the
// newline as its row, so both are refused.
TEST_F(Saisie, WholeMoveOnOneLine) {
    const Coup c = joue("e2e4\nN\n");
    verifiecase(c.depart, 5, 2);
    verifiecase(c.arrivee, 0, 0);
    EXPECT_EQ(lue(), INVITE + "E2-->" + "4" + COLONNE + "\n" + RANGEE + REGRET);
}

// Ended input reads as character 0 and is refused on every read. With no answer to the question,
// couphumain still returns rather than looping.
TEST_F(Saisie, EndOfInputReturnsTheMoveAsItStands) {
    const struct {
        const char* entree;
        int depart[2];
        int arrivee[2];
        std::string fin; // what follows the first prompt
    } cas[] = {
        {"", {0, 0}, {0, 0}, COLONNE + RANGEE + "@0-->" + REGRET},
        {"e2\n", {5, 2}, {0, 0}, "E2-->" + COLONNE + RANGEE + REGRET},
        {"e2\ne", {5, 2}, {0, 0}, "E2-->" + RANGEE + REGRET},
        // refused, retried, then the input ends: the refused move comes back
        {"e2\ne5\nO\n", {5, 2}, {5, 5},
         "E2-->" + IMPOSSIBLE + REGRET + INVITE + COLONNE + RANGEE + "E2-->" + REGRET},
    };
    for (const auto& c : cas) {
        efface();
        const Coup k = joue(c.entree);
        verifiecase(k.depart, c.depart[0], c.depart[1]);
        verifiecase(k.arrivee, c.arrivee[0], c.arrivee[1]);
        EXPECT_EQ(lue(), INVITE + c.fin) << c.entree;
    }
}

// '+' at the origin raises both the base and the game's depth from 3 to 4; the move is then read
// from the fresh prompt.
TEST_F(Saisie, CommandAtTheOriginRunsAndPromptsAgain) {
    const Coup c = joue("+\ne2\ne4\n");
    EXPECT_TRUE(c.estvalide());
    EXPECT_EQ(profondeurbase, 4);
    EXPECT_EQ(partie().profondeur, 4);
    EXPECT_EQ(lue(), INVITE + "Augmente la profondeur d'analyse " CP_A_GRAVE " 4 \n" + INVITE + "E2-->");
}

// When '-' is read as the row, its row message comes first, then the command runs and lowers the
// base from 3 to 2.
TEST_F(Saisie, CommandAsTheRowRunsAfterTheRowMessage) {
    const Coup c = joue("e-\ne2\ne4\n");
    EXPECT_TRUE(c.estvalide());
    EXPECT_EQ(profondeurbase, 2);
    EXPECT_EQ(lue(), INVITE + "-" + RANGEE + "Diminue la profondeur d'analyse " CP_A_GRAVE " 2 \n" +
                         INVITE + "E2-->");
}

// At the destination '+' is only a refused square: the depth stays 3 and the move is impossible.
TEST_F(Saisie, CommandAtTheDestinationIsNotRun) {
    const Coup c = joue("e2\n+\nN\n");
    EXPECT_EQ(profondeurbase, 3);
    verifiecase(c.depart, 5, 2);
    verifiecase(c.arrivee, 0, 0);
    EXPECT_EQ(lue(), INVITE + "E2-->" + IMPOSSIBLE + REGRET);
}

// The base moves by one within 1 to 8, and the depth moves by one, then is bounded against the new
// base. For example, '-' on base 2 and depth 8 gives base 1 and depth 7, capped at 1 + 2 = 3. '+'
// on INT_MAX gives base 4 and depth 6, with no overflow.
TEST_F(Jeu, DepthCommandsTable) {
    const struct {
        char commande;
        int base, profondeur;
        int baseapres, profondeurapres;
    } cas[] = {
        {'+', 3, 3, 4, 4}, {'+', 8, 8, 8, 8}, {'+', 7, 2, 8, 3}, {'+', 3, 5, 4, 6},
        {'-', 3, 3, 2, 2}, {'-', 1, 1, 1, 1}, {'-', 1, 3, 1, 2}, {'-', 3, 5, 2, 4},
        {'-', 2, 8, 1, 3}, // bounded with the new base
        {'+', 3, 2147483647, 4, 6},
    };
    for (const auto& c : cas) {
        profondeurbase = c.base;
        partie().profondeur = c.profondeur;
        executecommande(c.commande);
        EXPECT_EQ(profondeurbase, c.baseapres) << c.commande << c.base << " " << c.profondeur;
        EXPECT_EQ(partie().profondeur, c.profondeurapres) << c.commande << c.base << " " << c.profondeur;
    }
}

TEST_F(Jeu, TakeBackNeedsThreeHistoryEntries) {
    depart();
    const std::string message = "\n Un pas en arri" CP_E_GRAVE "re ! \n";
    historique().push_back(Etape(ListePieces(pieces().begin(), pieces().end()), partie()));
    // With a single history entry 'R' prints its message but leaves the history and the board as
    // they are.
    executecommande('R');
    EXPECT_EQ(lue(), message);
    EXPECT_EQ(historique().size(), 1u);

    // Start position at move 1, then two half-moves played.
    Partie debut = partie();
    debut.tour = 1;
    // Turn 1 is written into the first entry so that the redraw after going back shows "Tour 1".
    historique()[0].second = debut;
    pieces()[4].position = Case(5, 4);
    partie().trait = false;
    historique().push_back(Etape(ListePieces(pieces().begin(), pieces().end()), partie()));
    pieces()[20].position = Case(5, 5);
    partie().trait = true;
    partie().tour = 2;
    historique().push_back(Etape(ListePieces(pieces().begin(), pieces().end()), partie()));
    // The address is kept to show that 'R' overwrites the existing pieces rather than building a
    // new list.
    const Piece* const adresse = &pieces()[0];
    efface();
    executecommande('R');
    EXPECT_EQ(lue(), message + "Tour 1" + SEPARATEUR + "Blancs\n" + LIGNE_BLANCS_DEPART + "Noirs \n" +
                         LIGNE_NOIRS_DEPART);
    EXPECT_EQ(historique().size(), 1u);
    EXPECT_EQ(partie().tour, 1);
    EXPECT_TRUE(partie().trait);
    EXPECT_EQ(&pieces()[0], adresse); // restored in place
}

TEST_F(Repertoire, SaveCommandAndNotAtTheDestination) {
    depart();
    {
        // 's' at the destination is not run as a command, so no file appears.
        std::istringstream entree("e2\ns\nN\n");
        couphumain(entree);
    }
    EXPECT_FALSE(std::filesystem::exists(fichiersauvegarde));
    {
        // 'S' at the origin saves before the move is read.
        std::istringstream entree("S\ne2\ne4\n");
        couphumain(entree);
    }
    EXPECT_TRUE(std::filesystem::exists(fichiersauvegarde));
}

TEST_F(Repertoire, ReloadCommandRestartsTheHistory) {
    ecrit(fichiersauvegarde, "1\n5\n0\n0\n0\n5\n8\n0\n4\n1\n0\n-10\n-10\n7\n");
    depart();
    // Five extra entries show that the reload discards the whole earlier history.
    for (int i = 0; i < 5; ++i)
        historique().push_back(Etape(ListePieces(pieces().begin(), pieces().end()), partie()));
    executecommande('L');
    // After 'L' the pieces and the single history entry come from the file that was written at the
    // start.
    ASSERT_EQ(pieces().size(), 1u);
    ASSERT_EQ(historique().size(), 1u);
    EXPECT_EQ(historique()[0].first.size(), 1u);
    EXPECT_EQ(partie().tour, 6);
    EXPECT_FALSE(partie().trait);
    EXPECT_EQ(lue(), SEPARATEUR + "Partie charg" CP_E_AIGU "e depuis morvath_sauvegarde.mrv \n" +
                         "Affichage mini on \nProfondeur d'analyse 4\nHumain Joue les Blancs\n" +
                         SEPARATEUR + "Blancs\n\nNoirs \n(E8)roi \n");
}

} // namespace
