// Saved-game and parameter files: the readers on well-formed and damaged
// input, and the loaders and savers in a scratch directory.

#include <algorithm>
#include <cerrno>
#include <climits>
#include <iterator>
#include <map>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "appels.h"
#include "game/affichage.h"
#include "game/defauts.h"
#include "game/fichiers.h"
#include "outils.h"

namespace {

using essaisjeu::AppelsNormaux;
using essaisjeu::Jeu;
using essaisjeu::Repertoire;
using essaisjeu::RienNeSEcrit;
using essaisjeu::SEPARATEUR;

namespace fs = std::filesystem;

void lis(const std::string& texte) {
    std::istringstream flux(texte);
    lispartie(flux);
}

std::string ecrite() {
    std::ostringstream flux;
    ecritpartie(flux);
    return flux.str();
}

// A block of six values, one per line.
std::string bloc(int type, int couleur, int prise, int derniertour, int colonne, int rangee) {
    std::ostringstream s;
    s << type << "\n" << couleur << "\n" << prise << "\n" << derniertour << "\n" << colonne << "\n"
      << rangee << "\n";
    return s.str();
}

struct Etat {
    int verbosite, profondeur;
    bool humain, trait;
    int roqueblancs, roquenoirs, tour;
};

void verifieetat(const Etat& e) {
    const Partie& p = partie();
    EXPECT_EQ(p.verbosite, e.verbosite);
    EXPECT_EQ(p.profondeur, e.profondeur);
    EXPECT_EQ(p.humain, e.humain);
    EXPECT_EQ(p.trait, e.trait);
    EXPECT_EQ(p.roqueblancs, e.roqueblancs);
    EXPECT_EQ(p.roquenoirs, e.roquenoirs);
    EXPECT_EQ(p.tour, e.tour);
}

void verifiepiece(std::size_t i, int type, bool couleur, bool prise, int derniertour, int colonne,
                  int rangee) {
    ASSERT_LT(i, pieces().size());
    const Piece& p = pieces()[i];
    EXPECT_EQ(p.type, type) << "piece " << i;
    EXPECT_EQ(p.couleur, couleur) << "piece " << i;
    EXPECT_EQ(p.prise, prise) << "piece " << i;
    EXPECT_EQ(p.derniertour, derniertour) << "piece " << i;
    EXPECT_EQ(p.position.colonne, colonne) << "piece " << i;
    EXPECT_EQ(p.position.rangee, rangee) << "piece " << i;
}

// ---- the saved-game reader ----

TEST_F(Jeu, SavedGameRoundTrip) {
    depart();
    pieces()[4].position = Case(5, 4);
    pieces()[4].derniertour = -1;
    pieces()[17].prise = true;
    partie().verbosite = 2;
    partie().profondeur = 4;
    partie().humain = false;
    partie().trait = false;
    partie().roqueblancs = 5;
    partie().tour = 7;
    const std::vector<Piece> avant = pieces();
    const std::string texte = ecrite();
    EXPECT_EQ(std::count(texte.begin(), texte.end(), '\n'), 200);
    EXPECT_EQ(texte.find('\r'), std::string::npos);
    EXPECT_EQ(texte.substr(0, 3 + 12), "32\n" + bloc(0, 1, 0, 0, 1, 2));
    pieces().clear();
    partie() = Partie();
    lis(texte);
    ASSERT_EQ(pieces().size(), avant.size());
    for (std::size_t i = 0; i < avant.size(); ++i) {
        EXPECT_TRUE(pieces()[i] == avant[i]) << i;
        EXPECT_EQ(pieces()[i].derniertour, avant[i].derniertour) << i;
    }
    verifieetat({2, 4, false, false, 5, -10, 7});
    EXPECT_EQ(ecrite(), texte);
}

TEST_F(Jeu, TourComesBackOneLessWhenTheHumanPlaysWhite) {
    const struct {
        int humain;
        int tour;
        int attendu;
    } cas[] = {
        {1, 7, 6}, {1, 0, 0}, {0, 7, 7}, {1, -3, -4}, {2, 1, 0},
        {1, INT_MIN, INT_MAX}, // wraps instead of overflowing
    };
    for (const auto& c : cas) {
        std::ostringstream s;
        s << "0\n1\n3\n" << c.humain << "\n1\n-10\n-10\n" << c.tour << "\n";
        lis(s.str());
        EXPECT_EQ(partie().tour, c.attendu) << c.humain << " " << c.tour;
    }
}

TEST_F(Jeu, OnlyTheCountLine) {
    lis("32\n");
    ASSERT_EQ(pieces().size(), 32u);
    for (std::size_t i = 0; i < 32; ++i) verifiepiece(i, 0, false, false, 0, 0, 0);
    // every state value 0; the depth is held to 1..8
    verifieetat({0, 1, false, false, 0, 0, 0});
}

TEST_F(Jeu, ANonNumberZeroesItsFieldAndEverythingAfter) {
    lis("4\n" + bloc(3, 1, 0, 5, 1, 1) + bloc(1, 0, 1, 7, 2, 8) + "4\n1\n0\nabc\n3\n3\n" +
        bloc(2, 1, 0, 0, 4, 4) + "2\n4\n1\n1\n-10\n-10\n9\n");
    ASSERT_EQ(pieces().size(), 4u);
    verifiepiece(0, 3, true, false, 5, 1, 1);
    verifiepiece(1, 1, false, true, 7, 2, 8);
    verifiepiece(2, 4, true, false, 0, 2, 8); // the square of the piece before
    verifiepiece(3, 0, false, false, 0, 2, 8);
    verifieetat({0, 1, false, false, 0, 0, 0});
}

TEST_F(Jeu, CountOfZeroOrLessReadsTheStateRightAfterIt) {
    for (const char* compte : {"0", "-5", "-2147483648"}) {
        depart();
        lis(std::string(compte) + "\n2\n5\n0\n0\n3\n-10\n12\n");
        EXPECT_TRUE(pieces().empty()) << compte;
        verifieetat({2, 5, false, false, 3, -10, 12});
    }
}

TEST_F(Jeu, AtMost32BlocksAreRead) {
    // A count far too large: 32 blocks, then the state straight after them.
    std::string blocs;
    for (int i = 0; i < 32; ++i) blocs += bloc(i % 6, i % 2, 0, i, i % 8 + 1, i / 8 + 1);
    lis("1000000\n" + blocs + "3\n2\n0\n1\n-10\n4\n6\n" + bloc(5, 1, 1, 1, 1, 1));
    ASSERT_EQ(pieces().size(), 32u);
    verifiepiece(31, 1, true, false, 31, 8, 4);
    verifieetat({3, 2, false, true, -10, 4, 6});

    // 33 blocks behind a count of 33: the 33rd block is taken as the state.
    lis("33\n" + blocs + bloc(2, 6, 1, 0, 5, 9) + "1\n");
    ASSERT_EQ(pieces().size(), 32u);
    verifieetat({2, 6, true, false, 5, 9, 0}); // tour 1, human on white
}

TEST_F(Jeu, RefusedSquaresKeepThePreviousPiecesSquare) {
    lis("4\n" + bloc(0, 1, 0, 0, 9, 3) + bloc(0, 1, 0, 0, 4, 5) + bloc(0, 1, 0, 0, 0, 9) +
        bloc(0, 1, 0, 0, 7, -1) + "1\n3\n1\n1\n-10\n-10\n0\n");
    verifiepiece(0, 0, true, false, 0, 0, 3); // column refused, row accepted
    verifiepiece(1, 0, true, false, 0, 4, 5);
    verifiepiece(2, 0, true, false, 0, 4, 5);
    verifiepiece(3, 0, true, false, 0, 7, 5);
}

TEST_F(Jeu, AnyNonZeroBoolReadsTrueAndIsWrittenAsOne) {
    lis("1\n" + bloc(0, 2, -1, 0, 1, 2) + "1\n3\n-7\n9\n-10\n-10\n0\n");
    verifiepiece(0, 0, true, true, 0, 1, 2);
    EXPECT_TRUE(partie().humain);
    EXPECT_TRUE(partie().trait);
    EXPECT_EQ(ecrite(), "1\n" + bloc(0, 1, 1, 0, 1, 2) + "1\n3\n1\n1\n-10\n-10\n0\n");
}

TEST_F(Jeu, DepthIsHeldWithin1To8OtherValuesAreNot) {
    const struct {
        const char* lue;
        int attendue;
    } cas[] = {{"0", 1}, {"-4", 1}, {"1", 1}, {"5", 5}, {"8", 8}, {"9", 8}, {"2147483647", 8}};
    for (const auto& c : cas) {
        lis(std::string("0\n17\n") + c.lue + "\n1\n1\n-10\n-10\n500\n");
        EXPECT_EQ(partie().profondeur, c.attendue) << c.lue;
        EXPECT_EQ(partie().verbosite, 17);
        EXPECT_EQ(partie().tour, 499);
    }
}

TEST_F(Jeu, OutOfRangeNumberGivesTheBoundToItsFieldAndAllLater) {
    lis("0\n1\n3\n1\n99999999999\n5\n5\n5\n");
    verifieetat({1, 3, true, true, INT_MAX, INT_MAX, INT_MAX - 1});
    lis("0\n1\n3\n0\n-99999999999999999999999\n5\n5\n5\n");
    verifieetat({1, 3, false, true, INT_MIN, INT_MIN, INT_MIN});
}

TEST_F(Jeu, AnyWhiteSpaceSeparatesValues) {
    depart();
    const std::string lf = ecrite();
    std::string crlf;
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::string melange = lf;
    for (std::size_t i = 0; i < melange.size(); ++i)
        if (melange[i] == '\n') melange[i] = " \t\v\f"[i % 4];
    for (const std::string& texte : {crlf, melange}) {
        pieces().clear();
        lis(texte);
        ASSERT_EQ(pieces().size(), 32u);
        EXPECT_EQ(ecrite(), lf);
    }
    // The last value needs no line end.
    lis("0 1 3 1 1 -10 -10 4");
    EXPECT_EQ(partie().tour, 3);
}

TEST_F(Jeu, EmptySavedGame) {
    depart();
    lis("");
    EXPECT_TRUE(pieces().empty());
    verifieetat({0, 1, false, false, 0, 0, 0});
}

// Serves a text, then fails as a disk does: the next read throws, which the
// stream takes for a failed read (badbit), as it does from the file reader.
class Defaillant : public std::streambuf {
public:
    explicit Defaillant(const std::string& texte) : texte_(texte) {
        setg(texte_.data(), texte_.data(), texte_.data() + texte_.size());
    }

protected:
    int_type underflow() override { throw std::ios_base::failure("Input/output error"); }

private:
    std::string texte_;
};

bool lisdefaillant(bool (*lecteur)(std::istream&), const std::string& debut) {
    Defaillant tampon(debut);
    std::istream flux(&tampon);
    return lecteur(flux);
}

TEST_F(Jeu, AReadFailingMidwayLeavesTheGameAsItWas) {
    depart();
    pieces()[4].position = Case(5, 4); // e2-e4
    pieces()[4].derniertour = -1;
    partie().tour = 3;
    const std::string texte = ecrite();

    // The game in memory, which a failed load must leave alone.
    const auto enmemoire = [] {
        pieces().assign(3, Piece());
        pieces()[1].type = 4;
        partie() = Partie();
        partie().verbosite = 2;
        partie().profondeur = 6;
        partie().tour = 11;
    };
    enmemoire();
    const std::string avant = ecrite();

    // The failure before the count, in a block, after the last piece, in the
    // state, and right before the last line end: what the stream had read
    // before it would make a damaged game, and none of it is used.
    for (std::size_t coupe : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{50},
                              texte.size() - 16, texte.size() - 3, texte.size() - 1}) {
        enmemoire();
        EXPECT_FALSE(lisdefaillant(lispartie, texte.substr(0, coupe))) << coupe;
        EXPECT_EQ(ecrite(), avant) << coupe;
        // The same bytes that simply end are a short file, and read as one.
        std::istringstream court(texte.substr(0, coupe));
        EXPECT_TRUE(lispartie(court)) << coupe;
        EXPECT_NE(ecrite(), avant) << coupe;
    }
    // A failure past the last value is never met: the game loads.
    enmemoire();
    EXPECT_TRUE(lisdefaillant(lispartie, texte));
    ASSERT_EQ(pieces().size(), 32u);
    verifiepiece(4, 0, true, false, -1, 5, 4);
    EXPECT_EQ(partie().tour, 2);
}

TEST_F(Jeu, AReadFailingMidwayLeavesTheWeightsAsTheyWere) {
    const std::string texte = "10\n3\n1\n2\n10\n30\n";
    const std::map<int, int> avant{{0, 7}, {1, 7}, {2, 7}, {3, 7}, {4, 7}, {5, 7}};
    for (std::size_t coupe : {std::size_t{0}, std::size_t{2}, std::size_t{7}, texte.size() - 1}) {
        ponderations() = avant;
        EXPECT_FALSE(lisdefaillant(lisparametres, texte.substr(0, coupe))) << coupe;
        EXPECT_EQ(ponderations(), avant) << coupe;
    }
    EXPECT_TRUE(lisdefaillant(lisparametres, texte));
    EXPECT_EQ(ponderations(), (std::map<int, int>{{0, 10}, {1, 3}, {2, 1}, {3, 2}, {4, 10}, {5, 30}}));
}

// ---- the parameter-file reader ----

TEST_F(Jeu, ParameterReaderTable) {
    const struct {
        const char* texte;
        std::vector<int> poids;
    } cas[] = {
        {"10\n3\n1\n2\n10\n30\n", {10, 3, 1, 2, 10, 30}},
        {"7\r\n8\r\n9\r\n", {7, 8, 9, 9, 9, 9}}, // ends early: the last value repeats
        {"5\nx\n6\n", {5, 0, 0, 0, 0, 0}},       // a non-number: 0 from there on
        {"99999999999\n1\n", {INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX}},
        {"-1 -99999999999 4", {-1, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN}},
        {"", {0, 0, 0, 0, 0, 0}},
        {"+4 -0 1 2 3 4 5 6", {4, 0, 1, 2, 3, 4}},
        {"1 2 3 - 9 9", {1, 2, 3, 0, 0, 0}},
    };
    for (const auto& c : cas) {
        std::istringstream flux(c.texte);
        lisparametres(flux);
        ASSERT_EQ(ponderations().size(), 6u);
        for (int cle = 0; cle < 6; ++cle)
            EXPECT_EQ(ponderations()[cle], c.poids[cle]) << c.texte << " key " << cle;
    }
}

// ---- loaders and savers on disk ----


const std::string CREATION_PARAMETRES =
    "Fichier de param" CP_E_GRAVE "tre absent. Cr" CP_E_AIGU
    "ation du fichier morvath_parametres.txt dans le r" CP_E_AIGU "pertoire courant \n";
const std::string CREATION_SAUVEGARDE =
    "Fichier de sauvegarde absent. Cr" CP_E_AIGU
    "ation du fichier morvath_sauvegarde.mrv dans le r" CP_E_AIGU "pertoire courant \n";
const std::string SAUVEE = "Partie sauvegard" CP_E_AIGU "e dans morvath_sauvegarde.mrv \n";
const std::string CHARGEE = SEPARATEUR + "Partie charg" CP_E_AIGU "e depuis morvath_sauvegarde.mrv \n";

TEST_F(Repertoire, FichierexisteTestsTheCurrentDirectory) {
    EXPECT_FALSE(fichierexiste(fichiersauvegarde));
    ecrit(fichiersauvegarde, "");
    EXPECT_TRUE(fichierexiste(fichiersauvegarde));
    fs::create_directory("dossier");
    EXPECT_TRUE(fichierexiste("dossier"));
    EXPECT_FALSE(fichierexiste("absent"));
    EXPECT_FALSE(fichierexiste(""));
}

TEST_F(Repertoire, FirstStartCreatesBothFiles) {
    ponderations()[0] = 55;
    chargeparametres();
    chargepartie();
    EXPECT_EQ(lue(), CREATION_PARAMETRES + CREATION_SAUVEGARDE + SAUVEE);
    EXPECT_EQ(contenu(fichierparametres), "10\n3\n1\n2\n10\n30\n");
    const std::string sauvegarde = contenu(fichiersauvegarde);
    EXPECT_EQ(std::count(sauvegarde.begin(), sauvegarde.end(), '\n'), 200);
    EXPECT_EQ(sauvegarde.substr(0, 15), "32\n0\n1\n0\n0\n1\n2\n");
    const std::string fin = bloc(5, 0, 0, 0, 5, 8) + "1\n3\n1\n1\n-10\n-10\n0\n";
    EXPECT_EQ(sauvegarde.substr(sauvegarde.size() - fin.size()), fin);
    EXPECT_EQ(ponderations()[0], 10);
    EXPECT_EQ(pieces().size(), 32u);
    // nothing but the two files is left behind
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2);
}

// Another run saves while this one, having found the file missing, is still
// writing its new one: the other run's file stands, and this run says that
// its own was not saved. The position in memory is the new game all the same.
TEST_F(Repertoire, ACreationLeavesAFileThatAnotherRunWroteMeanwhile) {
    const AppelsNormaux normaux;
    essaisjeu::pendantfsync = [] { ecrit(fichiersauvegarde, "sauvee par une autre partie\n"); };
    chargepartie();
    EXPECT_EQ(lue(), CREATION_SAUVEGARDE +
                         "Impossible de sauvegarder la partie dans morvath_sauvegarde.mrv \n");
    EXPECT_EQ(contenu(fichiersauvegarde), "sauvee par une autre partie\n");
    EXPECT_EQ(pieces().size(), 32u);

    // The weights that the other run has just written are the ones read.
    efface();
    essaisjeu::pendantfsync = [] { ecrit(fichierparametres, "1 2 3 4 5 6\n"); };
    chargeparametres();
    EXPECT_EQ(lue(), CREATION_PARAMETRES + "Impossible de cr" CP_E_AIGU "er morvath_parametres.txt \n");
    EXPECT_EQ(contenu(fichierparametres), "1 2 3 4 5 6\n");
    EXPECT_EQ(ponderations(), (std::map<int, int>{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}}));

    // A save, or a new game asked for, replaces what is there.
    efface();
    essaisjeu::pendantfsync = [] { ecrit(fichiersauvegarde, "sauvee par une autre partie\n"); };
    EXPECT_TRUE(sauvepartie());
    EXPECT_EQ(contenu(fichiersauvegarde), ecrite());
    essaisjeu::pendantfsync = [] { ecrit(fichiersauvegarde, "sauvee par une autre partie\n"); };
    nouvellepartie("Nouvelle partie ");
    EXPECT_EQ(lue(), SAUVEE + "Nouvelle partie morvath_sauvegarde.mrv dans le r" CP_E_AIGU
                              "pertoire courant \n" + SAUVEE);
    EXPECT_EQ(contenu(fichiersauvegarde), ecrite());
}

TEST_F(Repertoire, ChargepartieReadsAnExistingFile) {
    ecrit(fichiersauvegarde, "1\n" + bloc(5, 1, 0, 3, 5, 1) + "0\n6\n0\n0\n-10\n-10\n40\n");
    chargepartie();
    EXPECT_EQ(lue(), CHARGEE);
    ASSERT_EQ(pieces().size(), 1u);
    verifiepiece(0, 5, true, false, 3, 5, 1);
    verifieetat({0, 6, false, false, -10, -10, 40});
}

TEST_F(Repertoire, ChargeparametresReadsAnExistingFile) {
    ecrit(fichierparametres, "1\n2\n3\n");
    chargeparametres();
    EXPECT_EQ(lue(), "");
    EXPECT_EQ(ponderations(), (std::map<int, int>{{0, 1}, {1, 2}, {2, 3}, {3, 3}, {4, 3}, {5, 3}}));
}

// Entries that exist and cannot be read: a directory, refused at opening,
// and files whose reading fails (the disk fails, or the read would wait), at
// the first byte, part of the way, or at the very last byte, when every value
// but the last line end has been read. The files hold what would show if
// any of it were used: a game moved on from the one in memory, weights
// other than those in force.
struct Illisible {
    const char* libelle;
    bool dossier;
    int erreur;
    // Where the read fails, counted back from the end of the file when
    // negative.
    off_t coupe;
};

const Illisible ILLISIBLES[] = {
    {"a directory", true, 0, 0},
    {"EIO at the first byte", false, EIO, 0},
    {"EIO part of the way", false, EIO, 5},
    {"EAGAIN part of the way", false, EAGAIN, 5},
    {"EIO at the last byte", false, EIO, -1},
};

// A game that is not the one in memory: e2-e4 played, black to move at move
// 30, verbosity 2, depth 6.
std::string autrepartie() {
    pieces().clear();
    placepieces(true);
    placepieces(false);
    pieces()[4].position = Case(5, 4);
    partie().verbosite = 2;
    partie().profondeur = 6;
    partie().trait = false;
    partie().tour = 30;
    const std::string texte = ecrite();
    pieces().clear();
    partie() = Partie();
    return texte;
}

const std::string AUTRESPOIDS = "1\n2\n3\n4\n5\n6\n";

// The entry at that name, and for a file the failure of its reads, which
// the AppelsNormaux of the test puts back.
void rendillisible(const std::string& nom, const Illisible& comment, const std::string& texte) {
    if (comment.dossier) {
        fs::create_directory(nom);
        return;
    }
    std::ofstream(nom, std::ios::binary) << texte;
    essaisjeu::lectureratee = nom;
    essaisjeu::erreurlecture = comment.erreur;
    essaisjeu::octetsavantechec =
        comment.coupe >= 0 ? comment.coupe : static_cast<off_t>(texte.size()) + comment.coupe;
}

// The entry is as it was, and the read that failed was tried.
void verifieintact(const std::string& nom, const Illisible& comment, const std::string& texte) {
    if (comment.dossier) {
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(nom)));
        return;
    }
    EXPECT_GE(essaisjeu::lecturesratees, 1) << comment.libelle;
    essaisjeu::lectureratee.clear();
    std::ifstream fichier(nom, std::ios::binary);
    const std::string lu((std::istreambuf_iterator<char>(fichier)), std::istreambuf_iterator<char>());
    EXPECT_EQ(lu, texte) << comment.libelle;
}

TEST_F(Repertoire, UnreadableSavedGameAtStartUpGivesTheStartPosition) {
    const std::string texte = autrepartie();
    for (const Illisible& comment : ILLISIBLES) {
        const AppelsNormaux normaux;
        rendillisible(fichiersauvegarde, comment, texte);
        pieces().clear();
        partie() = Partie();
        partie().profondeur = 5;
        chargepartie();
        EXPECT_EQ(lue(), "Impossible de lire morvath_sauvegarde.mrv \n") << comment.libelle;
        efface();
        ASSERT_EQ(pieces().size(), 32u) << comment.libelle;
        verifiepiece(0, 0, true, false, 0, 1, 2);
        verifiepiece(4, 0, true, false, 0, 5, 2);
        verifiepiece(31, 5, false, false, 0, 5, 8);
        verifieetat({1, 5, true, true, -10, -10, 0});
        verifieintact(fichiersauvegarde, comment, texte);
        EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
        fs::remove(fichiersauvegarde);
    }
}

TEST_F(Repertoire, UnreadableSavedGameKeepsThePositionInMemory) {
    const std::string texte = autrepartie();
    for (const Illisible& comment : ILLISIBLES) {
        const AppelsNormaux normaux;
        rendillisible(fichiersauvegarde, comment, texte);
        pieces().clear();
        placepieces(true);
        partie().tour = 12;
        partie().trait = false;
        chargepartie();
        EXPECT_EQ(lue(), "Impossible de lire morvath_sauvegarde.mrv \n") << comment.libelle;
        efface();
        EXPECT_EQ(pieces().size(), 16u) << comment.libelle;
        EXPECT_EQ(partie().tour, 12) << comment.libelle;
        EXPECT_EQ(partie().profondeur, 3) << comment.libelle;
        EXPECT_FALSE(partie().trait) << comment.libelle;
        verifieintact(fichiersauvegarde, comment, texte);
        fs::remove(fichiersauvegarde);
    }
}

TEST_F(Repertoire, UnreadableParameterFileKeepsTheWeightsInForce) {
    for (const Illisible& comment : ILLISIBLES) {
        const AppelsNormaux normaux;
        rendillisible(fichierparametres, comment, AUTRESPOIDS);
        valeursdefaut();
        chargeparametres();
        EXPECT_EQ(lue(), "Impossible de lire morvath_parametres.txt \n") << comment.libelle;
        efface();
        EXPECT_EQ(ponderations(), (std::map<int, int>{{0, 10}, {1, 3}, {2, 1}, {3, 2}, {4, 10}, {5, 30}}))
            << comment.libelle;
        verifieintact(fichierparametres, comment, AUTRESPOIDS);
        fs::remove(fichierparametres);
    }
}

TEST_F(Repertoire, FailedSaveIsReportedAndKeepsThePreviousFile) {
    ecrit(fichiersauvegarde, "ancienne partie\n");
    depart();
    {
        const RienNeSEcrit limite;
        EXPECT_FALSE(sauvepartie());
    }
    EXPECT_EQ(lue(), "Impossible de sauvegarder la partie dans morvath_sauvegarde.mrv \n");
    EXPECT_EQ(contenu(fichiersauvegarde), "ancienne partie\n");
}

TEST_F(Repertoire, SaveOverADirectoryFailsAndLeavesNoTemporaryFile) {
    fs::create_directory(fichiersauvegarde);
    depart();
    EXPECT_FALSE(sauvepartie());
    EXPECT_EQ(lue(), "Impossible de sauvegarder la partie dans morvath_sauvegarde.mrv \n");
    EXPECT_FALSE(fs::exists(fichiersauvegarde + ".tmp"));
    EXPECT_TRUE(fs::is_directory(fichiersauvegarde));
}

TEST_F(Repertoire, SaveReplacesTheFileWhole) {
    ecrit(fichiersauvegarde, std::string(5000, '7'));
    depart();
    EXPECT_TRUE(sauvepartie());
    EXPECT_EQ(lue(), SAUVEE);
    EXPECT_EQ(contenu(fichiersauvegarde), ecrite());
}

TEST_F(Repertoire, FailedParameterCreationIsReportedAndKeepsTheDefaults) {
    ponderations()[3] = 99;
    {
        const RienNeSEcrit limite;
        chargeparametres();
    }
    EXPECT_EQ(lue(), CREATION_PARAMETRES + "Impossible de cr" CP_E_AIGU "er morvath_parametres.txt \n");
    EXPECT_FALSE(fs::exists(fichierparametres));
    EXPECT_EQ(ponderations(), (std::map<int, int>{{0, 10}, {1, 3}, {2, 1}, {3, 2}, {4, 10}, {5, 30}}));
}

TEST_F(Repertoire, NouvellepartieAnnouncesSetsUpAndSaves) {
    partie().verbosite = 3;
    partie().tour = 9;
    nouvellepartie("Nouvelle partie ");
    EXPECT_EQ(lue(), "Nouvelle partie morvath_sauvegarde.mrv dans le r" CP_E_AIGU
                     "pertoire courant \n" + SAUVEE);
    EXPECT_EQ(pieces().size(), 32u);
    EXPECT_EQ(partie().tour, 9); // the game state is not reset here
    EXPECT_EQ(contenu(fichiersauvegarde), ecrite());
}

} // namespace
