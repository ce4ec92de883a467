/*
 * Answers square and piece queries on pieces(), either by scanning the list or, while at least one
 * IndexCases scope is open, from a 64-square occupant table. The first scope to open fills the
 * table, nested scopes only count, and closing one only decrements, so the table is read only
 * while the count is positive. reindexecase recomputes one square from the list for callers that
 * move pieces while a scope is open. Off-board squares and reads with no scope open fall back to
 * the list scan, where the first uncaptured piece in list order answers, as the table does.
 */
#include "position/requetes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "position/coup.h"
#include "position/etat.h"

namespace {

// Occupant of each on-board square (index into pieces(), -1 when empty),
// valid while portees > 0.
struct Index {
    int portees = 0;
    int occupant[64];
};
Index tableau;

inline int numero(int colonne, int rangee) { return (rangee - 1) * 8 + (colonne - 1); }

// Linear scan over the whole list; the table must always agree with it.
int cherchepremier(int colonne, int rangee) {
    const std::vector<Piece>& liste = pieces();
    const int n = static_cast<int>(liste.size());
    for (int i = 0; i < n; ++i) {
        const Piece& p = liste[i];
        if (!p.prise && p.position.colonne == colonne && p.position.rangee == rangee) return i;
    }
    return -1;
}

void construit() {
    for (int& o : tableau.occupant) o = -1;
    const std::vector<Piece>& liste = pieces();
    // Backwards, so that the first piece of the list on a square wins.
    for (int i = static_cast<int>(liste.size()) - 1; i >= 0; --i) {
        const Piece& p = liste[i];
        if (!p.prise && surechiquier(p.position.colonne, p.position.rangee))
            tableau.occupant[numero(p.position.colonne, p.position.rangee)] = i;
    }
}

// Index of the occupant of any square, on the board or not.
inline int occupant(int colonne, int rangee) {
    // Only on-board squares have a slot, so other coordinates are answered by the scan rather than
    // by an index outside the 64 entries.
    if (tableau.portees > 0 && surechiquier(colonne, rangee)) {
#ifdef MORVATH_VERIFIE
        // The checking build compares every entry read with a scan of the
        // list.
        if (tableau.occupant[numero(colonne, rangee)] != cherchepremier(colonne, rangee)) {
            std::fprintf(stderr, "IndexCases : la case (%d,%d) indique %d, la liste des pieces %d\n", colonne, rangee,
                         tableau.occupant[numero(colonne, rangee)], cherchepremier(colonne, rangee));
            std::abort();
        }
#endif
        return tableau.occupant[numero(colonne, rangee)];
    }
    return cherchepremier(colonne, rangee);
}

} // namespace

IndexCases::IndexCases() {
    // Only the outermost scope builds: with two nested scopes the count goes 0 to 1 (build), then
    // 1 to 2 (no build).
    if (tableau.portees++ == 0) construit();
}

IndexCases::~IndexCases() { --tableau.portees; }

bool indexdecritpieces() {
    // With no scope open the table is never read, so there is nothing to disagree.
    if (tableau.portees == 0) return true;
    for (int rangee = 1; rangee <= 8; ++rangee)
        for (int colonne = 1; colonne <= 8; ++colonne)
            if (tableau.occupant[numero(colonne, rangee)] != cherchepremier(colonne, rangee)) return false;
    return true;
}

void reindexecase(const Case& c) {
    if (tableau.portees > 0 && c.estvalide())
        tableau.occupant[numero(c.colonne, c.rangee)] = cherchepremier(c.colonne, c.rangee);
}

// Returns true only for an empty on-board square; an occupied or off-board square gives false, and
// occupee tells them apart. occupant_ receives a copy and is left untouched unless occupied.
bool examinecase(bool& occupee, Piece& occupant_, int colonne, int rangee) {
    occupee = false;
    if (!surechiquier(colonne, rangee)) return false;
    const int i = occupant(colonne, rangee);
    if (i < 0) return true;
    occupant_ = pieces()[i];
    occupee = true;
    return false;
}

bool caselibre(int colonne, int rangee) {
    return surechiquier(colonne, rangee) && occupant(colonne, rangee) < 0;
}

RefPiece pieceen(const Case& c) {
    const int i = occupant(c.colonne, c.rangee);
    return i < 0 ? pieces().end() : pieces().begin() + i;
}

RefPiece trouvepiece(int type, bool couleur) {
    std::vector<Piece>& liste = pieces();
    for (auto it = liste.begin(); it != liste.end(); ++it)
        if (it->type == type && it->couleur == couleur && !it->prise) return it;
    return liste.end();
}

// Only the first na entries of b are compared, via Piece's ==, which ignores derniertour; entries
// of b past na are not looked at.
bool memespieces(const Piece* a, std::size_t na, const Piece* b, std::size_t nb) {
    if (na == 0) return true;
    // A shorter second list cannot describe the same position, and must not
    // be read past its end.
    if (nb < na) return false;
    for (std::size_t i = 0; i < na; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

bool absente(const ListeCases& liste, const Case& c) {
    for (const Case& e : liste)
        if (e == c) return false;
    return true;
}

ListeCases concatene(const ListeCases& a, const ListeCases& b) {
    ListeCases resultat;
    resultat.reserve(a.size() + b.size());
    resultat.append(a);
    resultat.append(b);
    return resultat;
}

bool Coup::estpromotion() const {
    if (arrivee.rangee != 1 && arrivee.rangee != 8) return false;
    // Any pawn reaching row 1 or 8 counts, whatever its colour.
    RefPiece p = pieceen(depart);
    if (p == pieces().end()) return false;
    return p->type == PION;
}
