// The game loop and the half-move: verdicts, the move limit, repetition, the
// time line, and the machine's ends by mate and stalemate.

#include <string>

#include "game/chrono.h"
#include "game/fichiers.h"
#include "game/jeu.h"
#include "outils.h"
#include "position/regles.h"

namespace {

using essaisjeu::EntreeSimulee;
using essaisjeu::Jeu;
using essaisjeu::Repertoire;

std::time_t heurefixee = 0;
std::time_t litheure() { return heurefixee; }

bool finitpar(const std::string& texte, const std::string& fin) {
    return texte.size() >= fin.size() && texte.compare(texte.size() - fin.size(), fin.size(), fin) == 0;
}

int compte(const std::string& texte, const std::string& motif) {
    int n = 0;
    for (std::size_t i = texte.find(motif); i != std::string::npos; i = texte.find(motif, i + 1)) ++n;
    return n;
}

class Partiejeu : public Jeu {
protected:
    void pose(int type, bool couleur, int colonne, int rangee) {
        Piece p;
        p.type = type;
        p.couleur = couleur;
        p.position = Case(colonne, rangee);
        p.derniertour = 1; // castling plays no part here
        pieces().push_back(p);
    }
};

TEST_F(Partiejeu, DecliningToRetryLosesTheGame) {
    depart();
    EntreeSimulee entree("e2\ne5\nN\n");
    jouepartie(true);
    const std::string texte = lue();
    EXPECT_NE(texte.find("Tour 1 "), std::string::npos);
    // once in the dialogue, once when the half-move tests the move again
    EXPECT_EQ(compte(texte, "Mouvement impossible\n"), 2);
    EXPECT_TRUE(finitpar(texte, "pion E2 E5\nMouvement impossible\nCoup illicite les noirs gagnent\n"));
    EXPECT_EQ(historique().size(), 1u);
}

TEST_F(Partiejeu, EndOfInputEndsTheGame) {
    depart();
    partie().tour = 4;
    EntreeSimulee entree("");
    // The human on black: the machine plays white's move 5, then the human's
    // half-move meets the end of input.
    jouepartie(false);
    EXPECT_TRUE(finitpar(lue(), "mouvement invalide Mouvement impossible\nCoup illicite les Blancs gagnent\n"));
    EXPECT_EQ(partie().tour, 5);
}

TEST_F(Partiejeu, MoveLimitStopsAfterWhitesMove100) {
    depart();
    partie().tour = 99;
    EntreeSimulee entree("e2\ne4\n");
    jouepartie(true);
    const std::string texte = lue();
    EXPECT_NE(texte.find("Tour 100 "), std::string::npos);
    EXPECT_TRUE(finitpar(texte, "pion E2 E4\npion avance de deux cases \nLongueur maximale de partie atteinte\n"));
    EXPECT_TRUE(partie().trait); // not switched after the last half-move
}

TEST_F(Partiejeu, ThirdOccurrenceIsADraw) {
    depart();
    partie().tour = 1;
    std::vector<Piece> apres = pieces();
    apres[4].position = Case(5, 4);
    for (int i = 0; i < 2; ++i)
        historique().push_back(Etape(ListePieces(apres.begin(), apres.end()), partie()));
    EntreeSimulee entree("e2\ne4\n");
    int issue = 0;
    EXPECT_TRUE(demitour(issue));
    EXPECT_EQ(issue, 2);
    EXPECT_TRUE(finitpar(lue(), "pion E2 E4\nNul par r" CP_E_AIGU "p" CP_E_AIGU "tition\n"));
}

TEST_F(Partiejeu, SecondOccurrenceIsNotADraw) {
    depart();
    partie().tour = 1;
    std::vector<Piece> apres = pieces();
    apres[4].position = Case(5, 4);
    historique().push_back(Etape(ListePieces(apres.begin(), apres.end()), partie()));
    EntreeSimulee entree("e2\ne4\n");
    int issue = 7;
    EXPECT_FALSE(demitour(issue));
    EXPECT_EQ(issue, 7);
    EXPECT_TRUE(finitpar(lue(), "pion E2 E4\npion avance de deux cases \n"));
    EXPECT_EQ(historique().size(), 2u);
}

TEST_F(Partiejeu, TimeLineAboveVerbosity1) {
    fixesourceheure(litheure);
    heurefixee = 500;
    depart();
    partie().tour = 1;
    partie().verbosite = 2;
    chronohumain.total = 60;
    EntreeSimulee entree("e2\ne4\n");
    int issue = 0;
    EXPECT_FALSE(demitour(issue));
    EXPECT_TRUE(finitpar(lue(), "profondeur d'analyse: 3 Temps (h:mn:s ) Homme total=0:1:0 coup=0:0:0\n"));
    EXPECT_EQ(chronomachine.total, 0);
}

TEST_F(Partiejeu, MachineStalemated) {
    pose(ROI, true, 5, 1);
    pose(REINE, true, 3, 7);
    pose(ROI, false, 1, 8);
    partie().humain = true;
    partie().trait = false;
    partie().tour = 30;
    int issue = 0;
    EXPECT_TRUE(demitour(issue));
    EXPECT_EQ(issue, 2);
    EXPECT_TRUE(finitpar(lue(), "mouvement invalide Mouvement impossible\n"));
}

TEST_F(Partiejeu, MachineMatedEndsThroughTheMateBranch) {
    pose(ROI, true, 6, 6);
    pose(REINE, true, 7, 7);
    pose(ROI, false, 8, 8);
    partie().trait = false;
    partie().tour = 30;
    fixesourceheure(litheure);
    jouepartie(true);
    const std::string texte = lue();
    EXPECT_EQ(texte.find("mouvement invalide"), std::string::npos);
    EXPECT_TRUE(finitpar(texte, "Echec et mat: les Blancs gagnent\n"));
    // The shortening left depth 1; the quick move then raised it.
    EXPECT_EQ(partie().profondeur, 2);
}

TEST_F(Partiejeu, MachineMatesInOne) {
    pose(ROI, true, 7, 6);
    pose(REINE, true, 1, 7);
    pose(ROI, false, 8, 8);
    partie().tour = 30;
    fixesourceheure(litheure);
    jouepartie(false); // the machine has white and is to move
    const std::string texte = lue();
    EXPECT_NE(texte.find("machine joue les blancs "), std::string::npos);
    EXPECT_TRUE(finitpar(texte, "Echec et mat: les Blancs gagnent\n"));
    // The shortening left depth 2 (the ending test reads it there); the
    // quick move then raised it.
    EXPECT_EQ(partie().profondeur, 3);
    EXPECT_FALSE(partie().trait); // switched so that the verdict names the machine
    EXPECT_TRUE(enechec(false));
}

TEST(Matoupat, CheckOrNot) {
    pieces().clear();
    Piece roi;
    roi.type = ROI;
    roi.couleur = false;
    roi.position = Case(8, 8);
    Piece tour;
    tour.type = TOUR;
    tour.position = Case(8, 1);
    pieces() = {roi, tour};
    EXPECT_EQ(matoupat(false), 1);
    pieces()[1].position = Case(7, 1);
    EXPECT_EQ(matoupat(false), 2);
    pieces().clear();
}

TEST_F(Repertoire, RefusalAfterReloadingAGameWithTheOtherSideToMove) {
    // Start position saved with black to move and the human on white.
    depart();
    partie().trait = false;
    ASSERT_TRUE(sauvepartie());
    partie() = Partie();
    efface();
    EntreeSimulee entree("l\ni2\nN\n");
    jouepartie(true);
    EXPECT_TRUE(finitpar(lue(), "Mat in" CP_E_AIGU "vitable, abandon des noirs les Blancs gagnent\n"));
}

} // namespace
