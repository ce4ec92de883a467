// The machine's move and the mate shortening: a won mate played by its
// shortest line, a lost mate searched down to the depth that no longer sees
// it, and the depth left in the game state.

#include <string>

#include "outils.h"

namespace {

using essaismoteur::analysetraces;
using essaismoteur::bilanrecherche;
using essaismoteur::cp;
using essaismoteur::decrit;
using essaismoteur::deuxrois;
using essaismoteur::etatapres;
using essaismoteur::identiques;
using essaismoteur::Instantane;
using essaismoteur::Moteur;
using essaismoteur::posepiece;
using essaismoteur::rangeedufond;
using essaismoteur::Traces;

constexpr int MAT = 1000000;

int compte(const std::string& texte, const std::string& motif) {
    int n = 0;
    for (std::size_t i = texte.find(motif); i != std::string::npos; i = texte.find(motif, i + 1)) ++n;
    return n;
}

class Machine : public Moteur {
protected:
    // The state as the half-move has it when it hands a move to the mate
    // shortening.
    void prepare(bool trait, int tour, int profondeur, int verbosite) {
        partie().trait = trait;
        partie().humain = !trait;
        partie().tour = tour;
        partie().profondeur = profondeur;
        partie().verbosite = verbosite;
        entreehistorique();
    }
};

TEST_F(Machine, OnlyWhiteIsAnnounced) {
    for (bool blancs : {true, false}) {
        SCOPED_TRACE(blancs ? "machine on white" : "machine on black");
        pieces().clear();
        historique().clear();
        deuxrois();
        prepare(blancs, 4, 2, 1);
        fixegraine(5);
        const Coup attendu = meilleurcoup(blancs);
        const uint32_t etatattendu = etat;
        fixegraine(5);
        efface();
        const Coup m = coupmachine();
        EXPECT_EQ(lue(), blancs ? "machine joue les blancs " : "");
        EXPECT_TRUE(identiques(m, attendu)) << decrit(m);
        EXPECT_EQ(etat, etatattendu);

        // The search's traces follow on the same line.
        partie().verbosite = 2;
        efface();
        coupmachine();
        EXPECT_EQ(lue().find(blancs ? "machine joue les blancs [nd0 " : "[nd0 "), 0u);
    }
}

// A1 A8 is white's only mate. At depth 3 the search sees it (+1000000, the
// mated node being searched at ply 1); at depth 2 still; at depth 1 no more,
// since ply 1 is then a leaf. So the shortening searches at 2, then at 1, and
// returns the depth-2 move with the depth back at 2.
TEST_F(Machine, AWonMateInOneIsShortenedToDepthTwo) {
    uint32_t etats[5];
    for (int v = 1; v <= 4; ++v) {
        SCOPED_TRACE(::testing::Message() << "verbosity " << v);
        pieces().clear();
        historique().clear();
        rangeedufond(1);
        prepare(true, 10, 3, 1);
        fixegraine(3);
        const Coup m = coupmachine();
        Coup mat = cp(1, 1, 1, 8);
        mat.meneaumat = 1;
        EXPECT_TRUE(identiques(m, mat)) << decrit(m);

        partie().verbosite = v;
        const Instantane avant;
        efface();
        const Coup r = raccourcitmat(m);
        const std::string texte = lue();
        etats[v] = etat;
        EXPECT_TRUE(identiques(r, m)) << decrit(r);
        EXPECT_EQ(partie().profondeur, 2);
        EXPECT_EQ(niveaumat, 0);
        EXPECT_EQ(matinitial, 1);
        partie().profondeur = 3;
        EXPECT_EQ(avant.ecarts(), "");

        if (v == 1) {
            EXPECT_EQ(texte, "");
            continue;
        }
        // Two searches, each with its value: the mate, then a plain score.
        EXPECT_EQ(compte(texte, "Valeur "), 2);
        const std::string valeurmat = "Valeur " + std::to_string(MAT) + " pour ";
        const std::size_t premier = texte.find(valeurmat);
        ASSERT_NE(premier, std::string::npos) << texte;
        const std::string apres = texte.substr(premier + valeurmat.size());
        if (v == 2) {
            EXPECT_EQ(compte(texte, "prof="), 0);
            EXPECT_EQ(texte.find("[nd0 "), 0u);
            EXPECT_EQ(apres.find("[nd0 "), 0u);
        } else {
            // at 4 the deeper traces of the first root move come first
            EXPECT_EQ(texte.find(v == 3 ? "prof=2 1[nd0 " : "prof=2 1["), 0u) << texte;
            EXPECT_EQ(apres.find("prof=1 1[nd0 "), 0u) << apres; // depth 1: leaves only
            EXPECT_EQ(compte(texte, "prof="), 2);
        }
        EXPECT_EQ(compte(apres, "Valeur " + std::to_string(MAT)), 0) << apres;
    }
    for (int v = 2; v <= 4; ++v) EXPECT_EQ(etats[v], etats[1]) << "verbosity " << v;
}

// The machine (black) is mated already: every search reports the mate lost
// with no move, so the shortening goes down to depth 1 and returns the empty
// move, the depth left at 1. Each search draws 5 values for the pieces and 2
// for each pawn's destinations.
TEST_F(Machine, AMachineAlreadyMatedGoesDownToDepthOne) {
    rangeedufond(8);
    prepare(false, 20, 3, 3);
    fixegraine(1);
    efface();
    const Coup m = coupmachine();
    Coup vide;
    vide.meneaumat = -1;
    EXPECT_TRUE(identiques(m, vide)) << decrit(m);
    const Traces t = analysetraces(lue());
    EXPECT_EQ(t.reste, bilanrecherche(0, -MAT));

    efface();
    const Coup r = raccourcitmat(m);
    EXPECT_TRUE(identiques(r, vide)) << decrit(r);
    EXPECT_EQ(partie().profondeur, 1);
    EXPECT_EQ(matinitial, -1);
    EXPECT_EQ(etat, etatapres(1, 3 * 9));
    const std::string texte = lue();
    const std::size_t deux = texte.find("prof=2 -1");
    const std::size_t un = texte.find("prof=1 -1");
    EXPECT_EQ(deux, 0u) << texte;
    ASSERT_NE(un, std::string::npos) << texte;
    const std::string fin = texte.substr(un + 9);
    EXPECT_EQ(analysetraces(fin).reste, bilanrecherche(0, -MAT)) << texte;
    EXPECT_EQ(compte(texte, "prof="), 2);
}

// Black king (8,8), white king (7,6), white rook (1,1), black to move: the
// only move, H8 G8, runs into A1 A8 mate. Depth 3 sees it (no move, -1);
// depth 2 no longer does, and its move is played, the depth staying at 2.
TEST_F(Machine, ALostMateNoLongerSeenOnePlyShallower) {
    posepiece(ROI, false, 8, 8);
    posepiece(ROI, true, 7, 6);
    posepiece(TOUR, true, 1, 1);
    prepare(false, 15, 3, 3);
    const Coup m = coupmachine();
    Coup vide;
    vide.meneaumat = -1;
    EXPECT_TRUE(identiques(m, vide)) << decrit(m);
    efface();
    const Coup r = raccourcitmat(m);
    EXPECT_TRUE(identiques(r, cp(8, 8, 7, 8))) << decrit(r);
    EXPECT_EQ(partie().profondeur, 2);
    EXPECT_EQ(niveaumat, 0);
    const std::string texte = lue();
    EXPECT_EQ(texte.find("prof=2 -1[nd0 "), 0u) << texte;
    EXPECT_EQ(compte(texte, "prof="), 1);
    EXPECT_EQ(compte(texte, "Valeur "), 1);
}

// At depth 1 or below nothing is searched, nothing printed, and the move and
// the depth stay as they were.
TEST_F(Machine, NoShorteningAtDepthOne) {
    struct Cas {
        int profondeur;
        int meneaumat;
    };
    for (const Cas c : {Cas{1, 1}, Cas{1, -1}, Cas{0, 1}, Cas{-3, -1}}) {
        SCOPED_TRACE(::testing::Message() << "depth " << c.profondeur << " meneaumat " << c.meneaumat);
        pieces().clear();
        historique().clear();
        rangeedufond(1);
        prepare(true, 10, c.profondeur, 4);
        Coup m = cp(3, 1, 4, 2);
        m.meneaumat = c.meneaumat;
        m.pat = true; // carried through unchanged
        fixegraine(1);
        nbnoeuds = 42;
        const Instantane avant;
        efface();
        const Coup r = raccourcitmat(m);
        EXPECT_TRUE(identiques(r, m)) << decrit(r);
        EXPECT_EQ(lue(), "");
        EXPECT_EQ(etat, 1u);
        EXPECT_EQ(nbnoeuds, 42);
        EXPECT_EQ(niveaumat, 0);
        EXPECT_EQ(matinitial, c.meneaumat);
        EXPECT_EQ(avant.ecarts(), "");
    }
}

} // namespace
