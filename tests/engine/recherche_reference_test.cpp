// The search takes many shortcuts (a bitboard snapshot, leaf scores from the
// parent's sums, fingerprints for the repetition count, undoing only what a
// move changed). Here a plain search, written move by move from the rules'
// own list-based functions, runs beside it on many positions: both must
// return the same move with the same flags, visit the same number of nodes,
// print the same traces and leave the generator in the same state.

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/aleatoire.h"
#include "engine/evaluation.h"
#include "engine/recherche.h"
#include "game/remise.h"
#include "position/accents.h"
#include "position/console.h"
#include "position/entiers.h"
#include "position/etat.h"
#include "position/generation.h"
#include "position/regles.h"

namespace {

// Under the sanitizers the plain search is slow: fewer games, shallower.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool lent = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool lent = true;
#else
constexpr bool lent = false;
#endif
#else
constexpr bool lent = false;
#endif

// Nodes the plain search enters, counted only for legal moves that are not repetitions; reset at
// the root and compared with the fast search's nbnoeuds.
int noeudsreference = 0;

// One node of a plain minimax: couleur is the side that has just moved, so the node plays the
// other side's pieces, and valeur arrives holding the parent's running value, which serves as the
// node's single cut-off bound.
struct NoeudReference {
    bool couleur;
    bool minimise;
    int valeur;
    int niveau;
    Coup coup;

    void cherche() {
        if (niveau >= partie().profondeur) {
            // A leaf scores couleur's evaluation minus the opponent's, with 32-bit wrapping
            // helpers; a maximising node takes the negation.
            const int b = moins32(evaluelitterale(couleur), evaluelitterale(!couleur));
            valeur = minimise ? b : oppose32(b);
        } else {
            const int borne = valeur;
            // The start value is what a node keeps when its side is mated; meneaumat later reads
            // exactly ±1000000.
            valeur = minimise ? 1000000 : -1000000;
            bool cherche = false;
            std::vector<Piece*> ordre;
            for (Piece& p : pieces()) ordre.push_back(&p);
            // The generator draws must match the fast search: one shuffle over every entry of
            // pieces(), captured or not, then one per destination list.
            melange(ordre);
            for (Piece* p : ordre) {
                if (p->couleur == couleur || p->prise) continue;
                const Partie avant = partie();
                // Destinations are listed with the mover's state (trait flipped, move number
                // advanced when white comes to move), so en passant timing is judged as the mover
                // sees it; the state is restored before the shuffle.
                partie().trait = !partie().trait;
                if (partie().trait) partie().tour = plus32(partie().tour, 1);
                ListeCases cases = destinations(*p);
                partie() = avant;
                melange(cases);
                for (const Case& d : cases) {
                    // Whole copies of the three objects, restored after each move, instead of
                    // undoing only what the move changed.
                    const std::vector<Piece> sauvepieces = pieces();
                    const Partie sauvepartie = partie();
                    const std::vector<Etape> sauvehistoire = historique();
                    const Coup essai(p->position, d);
                    partie().trait = !partie().trait;
                    if (partie().trait) partie().tour = plus32(partie().tour, 1);
                    std::string message;
                    joue(essai, message);
                    // The position after the move is pushed before counting, so repetitions()
                    // includes it: rep > 1 means it stood in the history already.
                    historique().emplace_back(ListePieces(pieces().begin(), pieces().end()), partie());
                    const int rep = repetitions();
                    NoeudReference enfant{!couleur, !minimise, valeur, niveau + 1, essai};
                    // The mover is !couleur; a move that leaves its own king attacked keeps the
                    // child value equal to the running value, so it changes nothing and is traced
                    // with that value.
                    const bool legal = !enechec(!couleur);
                    if (legal && rep > 1) {
                        enfant.valeur = 10;
                    } else if (legal) {
                        ++noeudsreference;
                        enfant.cherche();
                        cherche = true;
                    }
                    // Traces are printed after the child's subtree, so at verbosity 4 each
                    // subtree's lines come before its root move.
                    if (niveau == 0 && partie().verbosite > 1)
                        console() << "[nd0 " << enfant.valeur << " " << essai.texte() << "]";
                    else if (niveau > 0 && partie().verbosite > 3)
                        console() << "[" << enfant.valeur << " " << essai.texte() << "]";
                    const int h = valeur;
                    valeur = minimise ? std::min(h, enfant.valeur) : std::max(h, enfant.valeur);
                    // Only a strict improvement replaces the root move, so the first move to reach
                    // the best value is returned.
                    if (niveau == 0 && valeur != h) coup = essai;
                    // The break leaves only this piece's destination loop; each later piece still
                    // tries its first move, which cuts again at once.
                    const bool coupe = minimise ? valeur < borne : valeur > borne;
                    historique() = sauvehistoire;
                    partie() = sauvepartie;
                    pieces() = sauvepieces;
                    // Restoration happens before the break, so a cut never leaves a move played.
                    if (coupe) break;
                }
            }
            // Without any searched move (all illegal or all repetitions) a side not in check is
            // stalemated and worth 10; in check it keeps its start value.
            if (cherche) {
                coup.pat = false;
            } else if (!enechec(!couleur)) {
                coup.pat = true;
                valeur = 10;
            } else {
                coup.pat = false;
            }
        }
        coup.meneaumat = valeur == 1000000 ? 1 : (valeur == -1000000 ? -1 : 0);
    }
};

Coup meilleurcoupreference(bool couleur) {
    const Partie sauve = partie();
    // Trait and move number are wound back one half-move so the per-move switch brings them back:
    // white at move 1 becomes black at move 0, then white at move 1 again.
    if (partie().trait) partie().tour = moins32(partie().tour, 1);
    // The root maximises for couleur; its bound of 1000000 is only passed when huge weights push a
    // value beyond it.
    NoeudReference racine{!couleur, false, 1000000, 0, Coup()};
    partie().trait = !partie().trait;
    noeudsreference = 0;
    racine.cherche();
    if (partie().verbosite > 1) {
        console() << "Nombre de noeuds " E_AIGU "valu" E_AIGU "s " << noeudsreference << "\n";
        console() << "Valeur " << racine.valeur << " pour ";
    }
    partie() = sauve;
    return racine.coup;
}

// A snapshot of the three global objects the search reads and must put back.
struct Position {
    std::vector<Piece> pieces;
    Partie partie;
    std::vector<Etape> historique;
};

Position photo() { return {pieces(), partie(), historique()}; }
void remet(const Position& p) {
    pieces() = p.pieces;
    partie() = p.partie;
    historique() = p.historique;
}

// Random legal moves from the start position, as the game plays them: the
// history holds the position before each half-move.
void joueauhasard(std::mt19937& alea, int demicoups) {
    placepieces(true);
    placepieces(false);
    partie() = Partie();
    // Move 0 with white to move: the increment at the top of the loop makes the first white
    // half-move move 1.
    partie().tour = 0;
    historique().clear();
    std::ostringstream rien;
    // Messages from playing moves are discarded.
    redirigeconsole(&rien);
    for (int k = 0; k < demicoups; ++k) {
        if (partie().trait) partie().tour += 1;
        std::vector<Coup> legaux;
        for (const Piece& p : pieces()) {
            if (p.prise || p.couleur != partie().trait) continue;
            for (const Case& d : destinations(p))
                if (coupvalide(Coup(p.position, d))) legaux.push_back(Coup(p.position, d));
        }
        // A mated or stalemated side ends the game early.
        if (legaux.empty()) break;
        historique().emplace_back(ListePieces(pieces().begin(), pieces().end()), partie());
        jouesansmessage(legaux[alea() % legaux.size()]);
        partie().trait = !partie().trait;
    }
    // The final increment and entry leave the history's last element equal to the current
    // position, as the search expects.
    if (partie().trait) partie().tour += 1;
    historique().emplace_back(ListePieces(pieces().begin(), pieces().end()), partie());
    redirigeconsole(nullptr);
}

struct Resultat {
    Coup coup;
    int noeuds;
    uint32_t etatalea;
    std::string traces;
};

template <class Recherche>
Resultat lance(const Position& depart, int graine, Recherche recherche) {
    // Both searches start from the same objects and seed; the generator state and all console
    // output are captured for comparison.
    remet(depart);
    fixegraine(graine);
    std::ostringstream traces;
    redirigeconsole(&traces);
    Resultat r;
    r.coup = recherche(partie().trait);
    redirigeconsole(nullptr);
    r.etatalea = etat;
    r.traces = traces.str();
    return r;
}

void compare(const Position& depart, int graine, int profondeur, int verbosite, const std::string& nom) {
    Position p = depart;
    p.partie.profondeur = profondeur;
    p.partie.verbosite = verbosite;
    const Resultat rapide = lance(p, graine, [](bool c) {
        Coup m = meilleurcoup(c);
        return m;
    });
    // Read before the reference run, while nbnoeuds still holds the fast search's count.
    const int noeudsrapides = nbnoeuds;
    // Taken before the reference run restores the start position.
    const Position apresrapide = photo();
    const Resultat reference = lance(p, graine, meilleurcoupreference);
    SCOPED_TRACE(nom + " profondeur " + std::to_string(profondeur));
    EXPECT_EQ(rapide.coup.texte(), reference.coup.texte());
    EXPECT_EQ(rapide.coup.pat, reference.coup.pat);
    EXPECT_EQ(rapide.coup.meneaumat, reference.coup.meneaumat);
    EXPECT_EQ(noeudsrapides, noeudsreference);
    EXPECT_EQ(rapide.etatalea, reference.etatalea);
    EXPECT_EQ(rapide.traces, reference.traces);
    // The search leaves the three objects as it found them.
    EXPECT_TRUE(apresrapide.pieces == p.pieces);
    EXPECT_EQ(apresrapide.historique.size(), p.historique.size());
}

TEST(RechercheReference, PartiesAuHasard) {
    reinitialisetout();
    std::mt19937 alea(20261215);
    // 8 or 24 games of 0 to 69 random half-moves; depth 1 to 3 (1 to 2 when slow), with verbosity
    // 4 every fifth game so that deeper traces are compared too, otherwise 0.
    const int parties = lent ? 8 : 24;
    for (int partieau = 0; partieau < parties; ++partieau) {
        joueauhasard(alea, static_cast<int>(alea() % 70));
        const Position depart = photo();
        const int profondeur = 1 + static_cast<int>(alea() % (lent ? 2 : 3));
        compare(depart, static_cast<int>(alea() % 100000), profondeur, partieau % 5 == 0 ? 4 : 0,
                "partie " + std::to_string(partieau));
    }
}

// Positions built to reach the rare rules inside the search: castling with
// the rooks at home, en passant right after a double step, promotion, mates
// and stalemates within the depth.
TEST(RechercheReference, PositionsChoisies) {
    reinitialisetout();
    auto pose = [](std::initializer_list<Piece> liste) {
        pieces().assign(liste.begin(), liste.end());
        historique().clear();
        historique().emplace_back(ListePieces(pieces().begin(), pieces().end()), partie());
    };
    // derniertour is the piece's last-move number; the cases give a negative value to the pawn
    // just moved two squares, for en passant.
    auto piece = [](int type, bool couleur, int c, int r, int dt = 0) {
        Piece p;
        p.type = type;
        p.couleur = couleur;
        p.position = Case(c, r);
        p.derniertour = dt;
        return p;
    };
    struct Cas {
        std::string nom;
        std::vector<Piece> liste;
        bool trait;
        int tour;
    };
    const std::vector<Cas> cas = {
        {"roques",
         {piece(ROI, true, 5, 1), piece(TOUR, true, 1, 1), piece(TOUR, true, 8, 1), piece(ROI, false, 5, 8),
          piece(TOUR, false, 1, 8), piece(TOUR, false, 8, 8), piece(FOU, false, 3, 4, 3), piece(PION, true, 4, 2)},
         true, 5},
        {"en passant",
         {piece(ROI, true, 5, 1, 2), piece(PION, true, 5, 5, 4), piece(PION, false, 4, 5, -6), piece(PION, false, 6, 7),
          piece(ROI, false, 5, 8, 1), piece(CAVALIER, false, 2, 8), piece(REINE, true, 4, 1, 3)},
         true, 7},
        {"promotion",
         {piece(ROI, true, 1, 1, 9), piece(PION, true, 2, 7, 9), piece(PION, false, 7, 2, 9), piece(ROI, false, 8, 8, 9),
          piece(TOUR, false, 1, 8, 9)},
         true, 20},
        {"mat en un",
         {piece(ROI, true, 7, 1, 5), piece(TOUR, true, 1, 1, 5), piece(ROI, false, 7, 8, 5), piece(PION, false, 6, 7),
          piece(PION, false, 7, 7), piece(PION, false, 8, 7)},
         true, 12},
        {"pat",
         {piece(ROI, true, 6, 7, 5), piece(REINE, true, 7, 5, 5), piece(ROI, false, 8, 8, 5)},
         false, 30},
    };
    for (const Cas& c : cas) {
        // Each case starts from a fresh game state whose trait and move number are those of the
        // side to move, with a history holding only the current position.
        partie() = Partie();
        partie().trait = c.trait;
        partie().tour = c.tour;
        pose({});
        pieces().assign(c.liste.begin(), c.liste.end());
        historique().clear();
        historique().emplace_back(ListePieces(pieces().begin(), pieces().end()), partie());
        const Position depart = photo();
        // Every case runs at depths 1 to 3 under three seeds at verbosity 4, so the printed deeper
        // moves are compared as well.
        for (int profondeur = 1; profondeur <= 3; ++profondeur)
            for (int graine : {1, 77, 4242}) compare(depart, graine, profondeur, 4, c.nom);
    }
}

} // namespace
