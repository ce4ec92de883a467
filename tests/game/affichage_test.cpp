// Displays: options, board, moves, help and version texts, as the console
// receives them.

#include <string>

#include "game/affichage.h"
#include "game/aide.h"
#include "outils.h"
#include "position/coup.h"

namespace {

using essaisjeu::Jeu;
using essaisjeu::LIGNE_BLANCS_DEPART;
using essaisjeu::LIGNE_NOIRS_DEPART;
using essaisjeu::SEPARATEUR;

// Builds a move from column and row numbers, origin first; column 1 is A, so (5, 2) is shown as E2
// in the texts below.
Coup coup(int c1, int r1, int c2, int r2) { return Coup(Case(c1, r1), Case(c2, r2)); }

TEST_F(Jeu, SeparateurIs58HyphensAndANewline) { EXPECT_EQ(separateur, SEPARATEUR); }

// Each case sets the three options, then compares the whole printed text: verbosity 0 prints
// "mini" and nothing after "on ", any other value prints as a fraction of 4 even when out of
// range, and a false humain names the black side.
TEST_F(Jeu, AfficheoptionsTable) {
    const struct {
        int verbosite;
        int profondeur;
        bool humain;
        const char* texte;
    } cas[] = {
        {1, 3, true, "Affichage verbeux on 1/4\nProfondeur d'analyse 3\nHumain Joue les Blancs\n"},
        {0, 3, true, "Affichage mini on \nProfondeur d'analyse 3\nHumain Joue les Blancs\n"},
        {4, 7, false, "Affichage verbeux on 4/4\nProfondeur d'analyse 7\nHumain Joue les noirs\n"},
        // loaded values are shown as they are
        {-2, 0, true, "Affichage verbeux on -2/4\nProfondeur d'analyse 0\nHumain Joue les Blancs\n"},
    };
    for (const auto& c : cas) {
        // Clears the captured console so that lue() returns only this case's output.
        efface();
        partie().verbosite = c.verbosite;
        partie().profondeur = c.profondeur;
        partie().humain = c.humain;
        afficheoptions();
        EXPECT_EQ(lue(), c.texte);
    }
}

TEST_F(Jeu, AfficheechiquierAtTheStartPosition) {
    depart();
    afficheechiquier();
    // The black header carries a trailing space, so the comparison fails if it is trimmed.
    EXPECT_EQ(lue(), SEPARATEUR + "Blancs\n" + LIGNE_BLANCS_DEPART + "Noirs \n" + LIGNE_NOIRS_DEPART);
}

TEST_F(Jeu, CapturedPiecesOnlyInTheCompleteList) {
    depart();
    // Piece 16 is marked captured and piece 31 is moved, so that the short listing and the
    // complete one can be told apart.
    pieces()[16].prise = true; // black pawn on A7
    pieces()[31].position = Case(6, 7); // black king moved to F7
    listepieces(false, false);
    const std::string sansprises = lue();
    EXPECT_EQ(sansprises.find("(A7)"), std::string::npos);
    // "(F7)roi \n" is 9 characters long, so finding it at size() - 9 proves the moved king ends
    // the short listing.
    EXPECT_EQ(sansprises.rfind("(F7)roi \n"), sansprises.size() - 9);
    efface();
    listecomplete(false);
    // The complete listing still begins with the captured pawn at A7.
    EXPECT_EQ(lue().substr(0, 18), "(A7)pion (B7)pion ");
}

TEST_F(Jeu, ListepiecesWithNothingToListPrintsAnEmptyLine) {
    // With these arguments the listing finds no piece and prints only its closing newline.
    placepieces(true); // no black pieces at all
    listepieces(false, true);
    EXPECT_EQ(lue(), "\n");
}

TEST_F(Jeu, ListepiecesShowsAnUnnamedTypeAsAnEmptyName) {
    Piece p;
    // Type 9 has no name, so only the square and a space precede the newline.
    p.type = 9;
    p.position = Case(3, 4);
    pieces().push_back(p);
    listepieces(true, false);
    EXPECT_EQ(lue(), "(C4) \n");
}

TEST_F(Jeu, AffichecoupTable) {
    depart();
    // With its only occupant captured, A2 counts as empty, so a move from it is invalid.
    pieces()[0].prise = true; // A2 holds only a captured pawn
    // Piece 15 is put on E1, and the castling case prints it as the king.
    pieces()[15].position = Case(5, 1);
    const struct {
        Coup coup;
        const char* texte;
    } cas[] = {
        {coup(5, 2, 5, 4), "pion E2 E4\n"},
        {coup(7, 1, 6, 3), "cavalier G1 F3\n"},
        {coup(5, 1, 7, 1), "roi E1 G1\n"},
        {coup(5, 4, 5, 5), "mouvement invalide "}, // empty origin, no newline
        {coup(1, 2, 1, 3), "mouvement invalide "}, // captured piece only
        {Coup(), "mouvement invalide "},
        {coup(5, 2, 0, 0), "pion E2 @0\n"},
    };
    // Invalid moves print without a newline, and destination (0, 0) prints as "@0" because column
    // 0 falls one letter before A.
    for (const auto& c : cas) {
        efface();
        affichecoup(c.coup);
        EXPECT_EQ(lue(), c.texte);
    }
}

TEST_F(Jeu, AffichedetailTable) {
    // In these cases meneaumat 1 reads as a winning mate, while -1 and 2 both read as losing; the
    // mat and pat flags each print their own line.
    depart();
    Coup matgagnant = coup(5, 2, 5, 4);
    matgagnant.meneaumat = 1;
    matgagnant.pat = true;
    Coup perdant = coup(5, 2, 5, 4);
    perdant.meneaumat = -1;
    Coup autre = coup(5, 2, 5, 4);
    autre.meneaumat = 2;
    Coup mat = coup(5, 2, 5, 4);
    mat.mat = true;
    const struct {
        Coup coup;
        std::string texte;
    } cas[] = {
        {Coup(), "mouvement invalide n'est pas mat\nn'est pas pat\nNe m" CP_E_GRAVE "ne pas au mat\n"},
        {matgagnant, "pion E2 E4\nn'est pas mat\nest pat\nM" CP_E_GRAVE "ne au mat gagnant\n"},
        {perdant, "pion E2 E4\nn'est pas mat\nn'est pas pat\nM" CP_E_GRAVE "ne au mat perdant\n"},
        {autre, "pion E2 E4\nn'est pas mat\nn'est pas pat\nM" CP_E_GRAVE "ne au mat perdant\n"},
        {mat, "pion E2 E4\nest mat\nn'est pas pat\nNe m" CP_E_GRAVE "ne pas au mat\n"},
    };
    for (const auto& c : cas) {
        efface();
        affichedetail(c.coup);
        EXPECT_EQ(lue(), c.texte);
    }
}

TEST_F(Jeu, AfficheaideLayout) {
    afficheaide();
    const std::string texte = lue();
    const std::string debut = "\n Petit programme d'" CP_E_AIGU "chec\n ./morvath B ou Blancs, vous jouez les blancs\n";
    // Only the opening, one middle stretch and the ending are compared, and the counts below pin
    // the rest.
    EXPECT_EQ(texte.substr(0, debut.size()), debut);
    // Separators after lines 9, 10 and 16.
    const std::string milieu = " ./morvath N/B c cr" CP_E_AIGU "e une nouvelle partie\n" + SEPARATEUR +
                               " En cours de jeu: mouvement [A-H][1-8] ou commande (R S L + -)\n" +
                               SEPARATEUR + " Pour jouer un coup: pi" CP_E_GRAVE "ce en A1 " CP_A_GRAVE
                               " bouger en A4 par exemple:\n";
    EXPECT_NE(texte.find(milieu), std::string::npos);
    const std::string fin = " +/- pour augmenter/diminuer la profondeur d'analyse\n" + SEPARATEUR;
    // Guards substr, which would throw out_of_range if the text were shorter than the expected
    // ending.
    ASSERT_GE(texte.size(), fin.size());
    EXPECT_EQ(texte.substr(texte.size() - fin.size()), fin);
    int lignes = 0;
    for (char c : texte) lignes += c == '\n';
    // Twenty newlines in all: the leading one, one for each of the 16 lines, and one for each of
    // the 3 separators.
    EXPECT_EQ(lignes, 17 + 3); // the leading newline, 16 lines, 3 separators
    // The exact byte count catches any change to the help text that the partial comparisons above
    // would miss.
    EXPECT_EQ(texte.size(), 899u);
}

TEST_F(Jeu, AfficheversionLayout) {
    afficheversion();
    const std::string texte = lue();
    const std::string debut =
        "\nContact email: morvath@example.org\nSite web: https://example.org/morvath\n"
        "1.0     juillet  2023 premi" CP_E_GRAVE "re version fonctionnelle\n"
        "1.1     ao\x96t     2023 analyse sur un " CP_A_GRAVE " 6 coups de profondeur\n";
    // Compares the contact lines and the first two history entries byte for byte, including the
    // escaped character.
    EXPECT_EQ(texte.substr(0, debut.size()), debut);
    const std::string fin = "1.5.8   Novembre 2024 Retouche  " CP_E_AIGU "valutation d'un noeud\n";
    EXPECT_EQ(texte.substr(texte.size() - fin.size()), fin);
    int lignes = 0;
    for (char c : texte) lignes += c == '\n';
    // The version text ends in 17 newlines: the leading one, the two contact lines, and the
    // history lines.
    EXPECT_EQ(lignes, 17);
}

} // namespace
