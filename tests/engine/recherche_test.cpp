// The minimax search on positions small enough to follow by hand: mates and
// stalemates at a node, repetitions against the history, the root at depth 0,
// the traces and the cut-off they reveal, the objects put back afterwards,
// and the en passant captures that generation must see with the mover's
// state.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/evaluation.h"
#include "outils.h"

namespace {

using essaismoteur::analysetraces;
using essaismoteur::bilanrecherche;
using essaismoteur::cp;
using essaismoteur::cs;
using essaismoteur::deuxrois;
using essaismoteur::pat;
using essaismoteur::rangeedufond;
using essaismoteur::decrit;
using essaismoteur::etatapres;
using essaismoteur::identiques;
using essaismoteur::Instantane;
using essaismoteur::Moteur;
using essaismoteur::Trace;
using essaismoteur::Traces;

constexpr int MAT = 1000000;

class Recherche : public Moteur {
protected:
    // Adds to the history the position after the white king's move to
    // (colonne, rangee), whatever the rest of the position.
    static void entreeavecroien(int colonne, int rangee) {
        Piece& roi = pieces()[0];
        const Case avant = roi.position;
        roi.position = Case(colonne, rangee);
        entreehistorique();
        roi.position = avant;
    }
    std::string cherche(bool couleur, int profondeur, int verbosite, Coup& resultat) {
        partie().profondeur = profondeur;
        partie().verbosite = verbosite;
        efface();
        resultat = meilleurcoup(couleur);
        partie().verbosite = 1;
        return lue();
    }
};

// A node whose side to move has no legal move: mated, it keeps its start value
// (+1000000 when it minimises, -1000000 when it maximises); stalemated, it is
// worth 10 with pat set. The node is entered as a search would enter it, the
// history holding the game's entries.
TEST_F(Recherche, ANodeWithoutLegalMove) {
    struct Cas {
        bool mat;
        bool minimise;
        int valeur;
        int meneaumat;
        bool pat;
    };
    const Cas cas[] = {
        {true, true, MAT, 1, false},
        {true, false, -MAT, -1, false},
        {false, true, 10, 0, true},
        {false, false, 10, 0, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(::testing::Message() << (c.mat ? "mated" : "stalemated") << ", minimise " << c.minimise);
        pieces().clear();
        historique().clear();
        if (c.mat)
            rangeedufond(8);
        else
            pat();
        partie().trait = true; // white has just moved
        partie().tour = 12;
        partie().profondeur = 3;
        entreehistorique();
        entreeavecroien(2, 1);
        entreehistorique();
        const Instantane avant;
        const Coup venu = cp(2, 2, 2, 3);
        Noeud n(true, c.minimise, c.minimise ? -5 : 5, 1, venu);
        const int rendu = n.cherche();
        EXPECT_EQ(n.valeur, c.valeur);
        EXPECT_EQ(n.coup.meneaumat, c.meneaumat);
        EXPECT_EQ(rendu, c.meneaumat);
        EXPECT_EQ(n.coup.pat, c.pat);
        EXPECT_EQ(n.coup.depart, venu.depart); // only the root records a move
        EXPECT_EQ(n.coup.arrivee, venu.arrivee);
        EXPECT_EQ(avant.ecarts(), "");
    }
    EXPECT_EQ(lue(), "");
}

TEST_F(Recherche, TheDefaultNode) {
    const Noeud n;
    EXPECT_TRUE(n.couleur);
    EXPECT_TRUE(n.minimise);
    EXPECT_EQ(n.valeur, 0);
    EXPECT_EQ(n.niveau, 0);
    EXPECT_TRUE(identiques(n.coup, Coup()));
}

// At the root: the machine mated has no move to return; the machine
// stalemated returns the empty move with pat set. Neither searches a node;
// the draws are one per entry of pieces() and one per listed destination.
TEST_F(Recherche, TheRootWithoutLegalMove) {
    struct Cas {
        const char* nom;
        void (*pose)();
        int valeur, meneaumat;
        bool pat;
        int tirages;
    };
    const Cas cas[] = {
        // 5 pieces; the king lists nothing, each pawn its two steps
        {"mated", [] { rangeedufond(8); }, -MAT, -1, false, 5 + 2 + 2},
        // 3 pieces; every square next to the king is covered
        {"stalemated", [] { pat(); }, 10, 0, true, 3},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        pieces().clear();
        historique().clear();
        c.pose();
        partie().trait = false;
        partie().tour = 30;
        entreehistorique();
        fixegraine(1);
        nbnoeuds = 99;
        const Instantane avant;
        Coup m;
        const std::string texte = cherche(false, 3, 2, m);
        Coup attendu;
        attendu.pat = c.pat;
        attendu.meneaumat = c.meneaumat;
        EXPECT_TRUE(identiques(m, attendu)) << decrit(m);
        EXPECT_EQ(nbnoeuds, 0);
        EXPECT_EQ(etat, etatapres(1, c.tirages));
        const Traces t = analysetraces(texte);
        EXPECT_EQ(t.reste, bilanrecherche(0, c.valeur));
        for (const auto& tr : t.liste) EXPECT_EQ(tr.valeur, -MAT) << tr.coup; // every move was illegal
        partie().profondeur = 3;
        EXPECT_EQ(avant.ecarts(), "");
    }
}

// A legal move back to a position of the history is worth 10, is not searched
// and is not counted. At depth 1 the others are leaves: the king on (1,2)
// reaches 5 squares and on (2,2) 8, the black king 3; with the reach weight
// 2 they score 4 and 10, and the king on (2,1) 5 squares, 4.
TEST_F(Recherche, ARepetitionIsWorthTenAndIsNotSearched) {
    struct Cas {
        bool repetition;
        int noeuds;
        std::map<std::string, int> valeurs;
    };
    const Cas cas[] = {
        {false, 3, {{"A1 A2", 4}, {"A1 B1", 4}, {"A1 B2", 10}}},
        {true, 2, {{"A1 A2", 4}, {"A1 B1", 10}, {"A1 B2", 10}}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.repetition ? "with the entry" : "without it");
        pieces().clear();
        historique().clear();
        deuxrois();
        partie().tour = 10;
        if (c.repetition) entreeavecroien(2, 1);
        entreehistorique();
        Coup m;
        const std::string texte = cherche(true, 1, 2, m);
        EXPECT_EQ(nbnoeuds, c.noeuds);
        const Traces t = analysetraces(texte);
        std::map<std::string, int> valeurs;
        for (const auto& tr : t.liste) valeurs[tr.coup] = tr.valeur;
        EXPECT_EQ(valeurs, c.valeurs) << texte;
        EXPECT_EQ(t.reste, bilanrecherche(c.noeuds, 10));
        EXPECT_FALSE(m.pat);
        EXPECT_EQ(c.valeurs.at(m.texte()), 10);
    }
}

// Noeud::cherche called on its own, as the root's search is called, with the
// game's entries in the history: the move back to the entry's position is
// worth 10 and is not searched, as under meilleurcoup. A search on another
// position runs first, so that nothing left over from it can stand in for
// this history.
TEST_F(Recherche, ANodeSearchedDirectlySeesTheGameHistory) {
    depart();
    partie().tour = 1;
    for (int i = 0; i < 6; ++i) {
        pieces()[static_cast<std::size_t>(i)].position.rangee = 3;
        entreehistorique();
    }
    Coup m;
    cherche(true, 2, 1, m);

    pieces().clear();
    historique().clear();
    deuxrois();
    partie().trait = false; // black has moved: white to move, at move 10
    partie().tour = 9;
    partie().profondeur = 1;
    partie().verbosite = 2;
    entreehistorique();
    entreeavecroien(2, 1);
    entreehistorique();
    const Instantane avant;
    nbnoeuds = 0;
    efface();
    Noeud racine(false, false, MAT, 0, Coup());
    racine.cherche();
    const Traces t = analysetraces(lue());
    std::map<std::string, int> valeurs;
    for (const auto& tr : t.liste) valeurs[tr.coup] = tr.valeur;
    const std::map<std::string, int> attendues = {{"A1 A2", 4}, {"A1 B1", 10}, {"A1 B2", 10}};
    EXPECT_EQ(valeurs, attendues);
    EXPECT_EQ(nbnoeuds, 2);
    EXPECT_EQ(racine.valeur, 10);
    EXPECT_EQ(avant.ecarts(), "");
}

// Every legal move at the root goes back to a position of the history: none
// is searched, and the result is the first of them in shuffled order, worth
// 10, with pat set when the side to move is not in check. In check (a black
// rook on the king's file, which also takes (1,2) from the king) the value is
// 10 all the same but pat stays false; the knight's eight moves leave the
// king in check and are traced with the root's value at that moment.
TEST_F(Recherche, EveryLegalRootMoveRepeats) {
    struct Cas {
        bool echec;
        std::vector<Case> legaux;
        std::size_t essais;
        bool pat;
    };
    const Cas cas[] = {
        {false, {cs(1, 2), cs(2, 1), cs(2, 2)}, 3, true},
        {true, {cs(2, 1), cs(2, 2)}, 2 + 8, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.echec ? "in check" : "not in check");
        for (int graine : {1, 2, 3, 4, 5, 6}) {
            SCOPED_TRACE(::testing::Message() << "seed " << graine);
            pieces().clear();
            historique().clear();
            deuxrois();
            if (c.echec) {
                pose(TOUR, false, 1, 8);
                pose(CAVALIER, true, 4, 4);
            }
            partie().tour = 10;
            for (const Case& d : c.legaux) entreeavecroien(d.colonne, d.rangee);
            entreehistorique();
            fixegraine(graine);
            const Instantane avant;
            Coup m;
            const std::string texte = cherche(true, 2, 2, m);
            EXPECT_EQ(nbnoeuds, 0);
            EXPECT_EQ(m.pat, c.pat);
            EXPECT_EQ(m.meneaumat, 0);
            const Traces t = analysetraces(texte);
            ASSERT_EQ(t.liste.size(), c.essais) << texte;
            EXPECT_EQ(t.reste, bilanrecherche(0, 10));
            int courante = -MAT;
            std::string premier;
            for (const auto& tr : t.liste) {
                const bool roi = tr.coup.compare(0, 2, "A1") == 0;
                EXPECT_EQ(tr.valeur, roi ? 10 : courante) << tr.coup;
                if (roi && premier.empty()) premier = tr.coup;
                courante = std::max(courante, tr.valeur);
            }
            EXPECT_EQ(m.texte(), premier);
            partie().profondeur = 3;
            EXPECT_EQ(avant.ecarts(), "");
        }
    }
}

// At depth 0 (or below) the root is itself a leaf: no draw, no node, no move,
// and its value is the balance from the searching side's point of view.
// The position: white king (5,1), rook (5,4), knight (6,1) against a lone
// black king (5,8) scores 906 for white and 8 for black.
TEST_F(Recherche, TheRootIsALeafAtDepthZero) {
    struct Cas {
        int profondeur;
        bool couleur;
        int valeur;
    };
    const Cas cas[] = {{0, true, 898}, {-2, true, 898}, {0, false, -898}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(::testing::Message() << "depth " << c.profondeur << (c.couleur ? " white" : " black"));
        pieces().clear();
        historique().clear();
        pose(ROI, true, 5, 1);
        pose(TOUR, true, 5, 4);
        pose(CAVALIER, true, 6, 1);
        pose(ROI, false, 5, 8);
        partie().trait = c.couleur;
        partie().tour = 4;
        entreehistorique();
        fixegraine(1);
        nbnoeuds = 7;
        Coup m;
        const std::string texte = cherche(c.couleur, c.profondeur, 2, m);
        EXPECT_EQ(texte, bilanrecherche(0, c.valeur));
        EXPECT_EQ(nbnoeuds, 0);
        EXPECT_EQ(etat, 1u);
        EXPECT_TRUE(identiques(m, Coup())) << decrit(m);
    }
}

// What each verbosity prints, on two kings at depth 2: nothing at 1; at 2
// and 3 the root moves, the node count and the value; at 4 the deeper moves
// as well, each subtree's traces before its root move. The traces show the
// search's rules: the root's value is the largest of its moves' and the first
// move to reach it is returned; a node minimises over its tried moves and
// drops the rest of its king's moves once it falls below the root's value.
TEST_F(Recherche, TracesByVerbosity) {
    std::string texte[5];
    Coup coups[5];
    uint32_t etats[5];
    int noeuds[5];
    for (int v = 1; v <= 4; ++v) {
        pieces().clear();
        historique().clear();
        deuxrois();
        partie().tour = 3;
        entreehistorique();
        fixegraine(11);
        texte[v] = cherche(true, 2, v, coups[v]);
        etats[v] = etat;
        noeuds[v] = nbnoeuds;
    }
    for (int v = 2; v <= 4; ++v) {
        SCOPED_TRACE(::testing::Message() << "verbosity " << v);
        EXPECT_TRUE(identiques(coups[v], coups[1]));
        EXPECT_EQ(etats[v], etats[1]);
        EXPECT_EQ(noeuds[v], noeuds[1]);
    }
    EXPECT_EQ(texte[1], "");
    EXPECT_EQ(texte[3], texte[2]);

    const Traces racine = analysetraces(texte[2]);
    ASSERT_TRUE(racine.lisible) << texte[2];
    ASSERT_EQ(racine.liste.size(), 3u) << texte[2];
    int meilleure = -MAT;
    std::string premier;
    for (const auto& tr : racine.liste) {
        EXPECT_TRUE(tr.racine);
        if (tr.valeur > meilleure) {
            meilleure = tr.valeur;
            premier = tr.coup;
        }
    }
    EXPECT_EQ(racine.reste, bilanrecherche(noeuds[1], meilleure));
    EXPECT_EQ(coups[1].texte(), premier);

    const Traces tout = analysetraces(texte[4]);
    ASSERT_TRUE(tout.lisible) << texte[4];
    EXPECT_EQ(tout.reste, racine.reste);
    // Each root move's subtree: the black king's tried moves.
    std::vector<Trace> groupe;
    int borne = -MAT; // the root's value when the child was entered
    std::size_t r = 0;
    int interieurs = 0;
    for (const auto& tr : tout.liste) {
        if (!tr.racine) {
            groupe.push_back(tr);
            ++interieurs;
            continue;
        }
        ASSERT_LT(r, racine.liste.size());
        EXPECT_EQ(tr.coup, racine.liste[r].coup);
        EXPECT_EQ(tr.valeur, racine.liste[r].valeur);
        ++r;
        ASSERT_FALSE(groupe.empty()) << tr.coup;
        ASSERT_LE(groupe.size(), 3u) << tr.coup;
        int minimum = MAT;
        for (std::size_t k = 0; k < groupe.size(); ++k) {
            minimum = std::min(minimum, groupe[k].valeur);
            const bool dernier = k + 1 == groupe.size();
            // no cut before the last tried move; a short list ends on one
            if (!dernier) {
                EXPECT_GE(minimum, borne) << tr.coup;
            } else if (groupe.size() < 3) {
                EXPECT_LT(minimum, borne) << tr.coup;
            }
        }
        EXPECT_EQ(tr.valeur, minimum) << tr.coup;
        borne = std::max(borne, tr.valeur);
        groupe.clear();
    }
    EXPECT_EQ(r, 3u);
    EXPECT_TRUE(groupe.empty());
    EXPECT_EQ(interieurs + 3, noeuds[1]); // every move here is legal
}

// Castling rights on both sides, an en passant capture, a promotion and a
// history: after the search every piece, every field of the game state and
// every history entry is as it was, and pieces() keeps its storage.
TEST_F(Recherche, TheThreeObjectsComeBackExactly) {
    struct Cas {
        bool trait;
        int tour;
    };
    for (const Cas c : {Cas{true, 10}, Cas{false, 9}}) {
        SCOPED_TRACE(c.trait ? "white to move" : "black to move");
        pieces().clear();
        historique().clear();
        pose(ROI, true, 5, 1, 0);
        pose(TOUR, true, 1, 1, 0);
        pose(TOUR, true, 8, 1, 0);
        pose(PION, true, 5, 5, 3);
        pose(PION, true, 2, 7, 8);
        pose(PION, true, 3, 4, -9); // black may take it en passant at move 9
        pose(CAVALIER, true, 3, 3, 2);
        pose(ROI, false, 5, 8, 0);
        pose(TOUR, false, 1, 8, 0);
        pose(TOUR, false, 8, 8, 0);
        pose(PION, false, 4, 5, -9); // white may take it en passant at move 10
        pose(PION, false, 2, 4, 6);
        pose(PION, false, 8, 7, 0);
        pose(FOU, false, 3, 8, 0);
        pose(REINE, true, 4, 1, 0, true);
        partie().trait = c.trait;
        partie().tour = c.tour;
        partie().humain = !c.trait;
        partie().roqueblancs = -10;
        partie().roquenoirs = -10;
        entreeavecroien(6, 1);
        entreeavecroien(6, 2);
        entreehistorique();
        const Instantane avant;
        Coup m;
        cherche(c.trait, 3, 0, m);
        EXPECT_GT(nbnoeuds, 100);
        partie().profondeur = 3;
        EXPECT_EQ(avant.ecarts(), "");
        EXPECT_TRUE(coupvalide(m)) << decrit(m);
    }
}

// White's pawn (5,5) beside the black pawn (4,5), at white's move 10. The
// double step was made at black's move 9: the capture is due now, and is
// the only move. Made at move 8, the capture has lapsed and white is
// stalemated; yet the state before the per-move switch (move 9, black)
// would still list it, and joue would then move the pawn to the empty
// square without taking. The search must not return it.
TEST_F(Recherche, EnPassantAsTheMoverSeesIt) {
    struct Cas {
        int derniertour;
        Coup attendu;
    };
    Coup rien;
    rien.pat = true;
    const Cas cas[] = {{-9, cp(5, 5, 4, 6)}, {-8, rien}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(::testing::Message() << "double step at move " << -c.derniertour);
        pieces().clear();
        historique().clear();
        pose(ROI, true, 1, 1);
        pose(PION, true, 5, 5);
        pose(PION, false, 4, 5, c.derniertour);
        pose(CAVALIER, false, 5, 6); // blocks the pawn's step
        pose(TOUR, false, 2, 8);     // covers (2,1) and (2,2)
        pose(TOUR, false, 8, 2);     // covers (1,2)
        pose(ROI, false, 8, 8);
        partie().trait = true;
        partie().tour = 10;
        entreehistorique();
        // The capture as the legality test sees it, and as the earlier state
        // would list it.
        const bool legal = coupvalide(cp(5, 5, 4, 6));
        EXPECT_EQ(legal, c.derniertour == -9);
        partie().tour = 9;
        EXPECT_TRUE(enpassantpossible(true, cp(5, 5, 4, 6)));
        partie().tour = 10;
        for (int profondeur = 1; profondeur <= 3; ++profondeur) {
            SCOPED_TRACE(::testing::Message() << "depth " << profondeur);
            Coup m;
            cherche(true, profondeur, 1, m);
            EXPECT_EQ(m.depart, c.attendu.depart);
            EXPECT_EQ(m.arrivee, c.attendu.arrivee);
            EXPECT_EQ(m.pat, c.attendu.pat);
            if (m.estvalide()) {
                EXPECT_TRUE(coupvalide(m)) << decrit(m);
            }
        }
    }
}

} // namespace
