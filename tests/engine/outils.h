#pragma once
// Shared helpers of the engine tests: a fixture that starts each test from an
// empty board, a fresh game state, an empty history, the default weights and
// the console captured; piece placement; exact comparisons of the three
// process-wide objects; and an evaluation written term by term from the
// generators' lists, the oracle that the fast evaluation is held to.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/aleatoire.h"
#include "engine/machine.h"
#include "engine/recherche.h"
#include "commun/essai.h"
#include "position/case.h"
#include "position/console.h"
#include "position/coup.h"
#include "position/etat.h"
#include "position/generation.h"
#include "position/partie.h"
#include "position/piece.h"
#include "position/regles.h"
#include "position/requetes.h"

namespace essaismoteur {

inline const std::string NOMBRE_DE_NOEUDS = "Nombre de noeuds " CP_E_AIGU "valu" CP_E_AIGU "s ";
inline const std::string ROQUE_PASSE = " roque pass" CP_E_AIGU " ";

inline Case cs(int colonne, int rangee) { return Case(colonne, rangee); }
inline Coup cp(int c1, int r1, int c2, int r2) { return Coup(Case(c1, r1), Case(c2, r2)); }

inline void fixepoids(int w0, int w1, int w2, int w3, int w4, int w5) {
    std::map<int, int>& w = ponderations();
    w.clear();
    w[0] = w0;
    w[1] = w1;
    w[2] = w2;
    w[3] = w3;
    w[4] = w4;
    w[5] = w5;
}

// Every field, derniertour included (piece equality leaves it out).
inline bool identiques(const Piece& a, const Piece& b) {
    return a.type == b.type && a.couleur == b.couleur && a.prise == b.prise && a.derniertour == b.derniertour &&
           a.position == b.position;
}
template <class A, class B>
bool listesidentiques(const A& a, const B& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!identiques(a[i], b[i])) return false;
    return true;
}
inline bool identiques(const Partie& a, const Partie& b) {
    return a.verbosite == b.verbosite && a.profondeur == b.profondeur && a.humain == b.humain &&
           a.trait == b.trait && a.roqueblancs == b.roqueblancs && a.roquenoirs == b.roquenoirs &&
           a.tour == b.tour;
}
inline bool identiques(const Coup& a, const Coup& b) {
    return a.depart == b.depart && a.arrivee == b.arrivee && a.mat == b.mat && a.pat == b.pat &&
           a.meneaumat == b.meneaumat;
}

// A deep copy of the three objects, to prove that a computation put them back.
struct Instantane {
    std::vector<Piece> liste;
    const Piece* stockage;
    Partie etat;
    std::vector<std::vector<Piece>> entrees;
    std::vector<Partie> etats;

    Instantane() : liste(pieces()), stockage(pieces().data()), etat(partie()) {
        for (const Etape& e : historique()) {
            entrees.emplace_back(e.first.begin(), e.first.end());
            etats.push_back(e.second);
        }
    }
    // Empty when everything is back; otherwise what differs.
    std::string ecarts() const {
        std::string r;
        if (!listesidentiques(liste, pieces())) r += "pieces() ";
        if (pieces().data() != stockage) r += "storage of pieces() ";
        if (!identiques(etat, partie())) r += "partie() ";
        if (historique().size() != entrees.size()) {
            r += "length of historique() ";
        } else {
            for (std::size_t i = 0; i < entrees.size(); ++i) {
                const std::string n = std::to_string(i);
                if (!listesidentiques(entrees[i], historique()[i].first)) r += "pieces of entry " + n + " ";
                if (!identiques(etats[i], historique()[i].second)) r += "state of entry " + n + " ";
            }
        }
        return r;
    }
};

inline Etape etapecourante() { return Etape(ListePieces(pieces().data(), pieces().size()), partie()); }

// Both squares and the indicators of a move, for failure messages.
inline std::string decrit(const Coup& c) {
    return c.texte() + " [" + std::to_string(c.depart.colonne) + "," + std::to_string(c.depart.rangee) + "->" +
           std::to_string(c.arrivee.colonne) + "," + std::to_string(c.arrivee.rangee) + "] pat " +
           std::to_string(c.pat) + " meneaumat " + std::to_string(c.meneaumat);
}

// One step of the program's generator, computed apart on 64 bits, and the
// state after n steps.
inline uint32_t suivant(uint32_t e) {
    const uint64_t produit = (static_cast<uint64_t>(e) * 1103515245u + 12345u) & 0xFFFFFFFFu;
    return static_cast<uint32_t>(produit % 2147483647u);
}
inline uint32_t etatapres(uint32_t e, int n) {
    for (int i = 0; i < n; ++i) e = suivant(e);
    return e;
}

// The position and the game state, for failure messages.
inline std::string decritposition() {
    std::ostringstream o;
    for (std::size_t i = 0; i < pieces().size(); ++i) {
        const Piece& p = pieces()[i];
        o << "  [" << i << "] type " << p.type << (p.couleur ? " white" : " black") << (p.prise ? " taken" : "")
          << " dt " << p.derniertour << " at (" << p.position.colonne << "," << p.position.rangee << ")\n";
    }
    const Partie& e = partie();
    o << "  trait " << e.trait << " tour " << e.tour << " roqueblancs " << e.roqueblancs << " roquenoirs "
      << e.roquenoirs << " profondeur " << e.profondeur << " history " << historique().size() << "\n";
    return o.str();
}

// The search's traces: "[nd0 v XX YY]" for a root move, "[v XX YY]" deeper.
struct Trace {
    bool racine;
    int valeur;
    std::string coup;
};
struct Traces {
    std::vector<Trace> liste;
    std::string reste; // what follows the last trace
    bool lisible = true;
};
inline Traces analysetraces(const std::string& s) {
    Traces t;
    std::size_t i = 0;
    while (i < s.size() && s[i] == '[') {
        const std::size_t fin = s.find(']', i);
        if (fin == std::string::npos) {
            t.lisible = false;
            break;
        }
        std::string corps = s.substr(i + 1, fin - i - 1);
        Trace tr{false, 0, ""};
        if (corps.compare(0, 4, "nd0 ") == 0) {
            tr.racine = true;
            corps = corps.substr(4);
        }
        const std::size_t blanc = corps.find(' ');
        if (blanc == std::string::npos || corps.size() != blanc + 6 || corps[blanc + 3] != ' ') {
            t.lisible = false;
            break;
        }
        tr.valeur = std::stoi(corps.substr(0, blanc));
        tr.coup = corps.substr(blanc + 1);
        t.liste.push_back(tr);
        i = fin + 1;
    }
    t.reste = s.substr(i);
    return t;
}
// What meilleurcoup prints after its traces at verbosity 2 and above.
inline std::string bilanrecherche(int noeuds, int valeur) {
    return NOMBRE_DE_NOEUDS + std::to_string(noeuds) + "\n" + "Valeur " + std::to_string(valeur) + " pour ";
}

// --- The evaluation term by term, in 32-bit wrapping arithmetic ---

inline uint32_t poids(int cle) { return static_cast<uint32_t>(ponderations()[cle]); }

inline int32_t evaluereference(bool couleur) {
    uint32_t somme = 0;
    // By index: the king generator hides a king for a while inside its
    // reach computation, and every copy here is taken afresh.
    for (std::size_t i = 0; i < pieces().size(); ++i) {
        const Piece p = pieces()[i];
        if (p.couleur != couleur || p.prise) continue;
        if (p.type != ROI) somme += static_cast<uint32_t>(p.valeur()) * poids(0);
        for (const Piece& q : menaces(p)) somme += static_cast<uint32_t>(q.valeur()) * poids(1);
        somme += static_cast<uint32_t>(coupspiece(p, true).size()) * poids(3);
        for (const Piece& r : protegees(p))
            if (r.type != ROI) somme += static_cast<uint32_t>(r.valeur()) * poids(2);
    }
    if (aroque(couleur)) somme += poids(5) * poids(4);
    return static_cast<int32_t>(somme);
}
inline int32_t bilanreference(bool couleur) {
    const uint32_t a = static_cast<uint32_t>(evaluereference(couleur));
    return static_cast<int32_t>(a - static_cast<uint32_t>(evaluereference(!couleur)));
}

// Small positions of the search tests.
inline void posepiece(int type, bool couleur, int colonne, int rangee, int derniertour = 1) {
    ajoutepiece(type, couleur, colonne, rangee, derniertour, false);
}
// Black king (8,8) behind its unmoved pawns (7,7) and (8,7); white king
// (3,1). With the white rook on (1,1), A1 A8 is white's only mate in one;
// with it on (1,8) black is mated already.
inline void rangeedufond(int rangeetour) {
    posepiece(ROI, true, 3, 1);
    posepiece(TOUR, true, 1, rangeetour);
    posepiece(ROI, false, 8, 8);
    posepiece(PION, false, 7, 7, 0);
    posepiece(PION, false, 8, 7, 0);
}
// Black king (8,8), white queen (7,6) covering (7,8), (7,7) and (8,7), white
// king (1,1): black to move is stalemated.
inline void pat() {
    posepiece(ROI, true, 1, 1);
    posepiece(REINE, true, 7, 6);
    posepiece(ROI, false, 8, 8);
}
// White king (1,1) and black king (8,8) alone: the white king's moves are
// A1 A2, A1 B1 and A1 B2, each leaving the black king its three squares.
inline void deuxrois() {
    posepiece(ROI, true, 1, 1);
    posepiece(ROI, false, 8, 8);
}

// Every test starts from an empty board, a fresh game state, an empty history,
// the default weights, and the console writing into `sortie` (EssaiIsole).
class Moteur : public EssaiIsole {
protected:
    // ajoutepiece, with derniertour 1 unless given.
    static int pose(int type, bool couleur, int colonne, int rangee, int derniertour = 1, bool prise = false) {
        return ajoutepiece(type, couleur, colonne, rangee, derniertour, prise);
    }
    // The game pushes its entry before each half-move; so do these tests.
    static void entreehistorique() { historique().push_back(etapecourante()); }
};

} // namespace essaismoteur
