#pragma once
#include <cstddef>
#include <vector>

#include "position/case.h"
#include "position/listes.h"
#include "position/piece.h"

// Answer of pieceen / trouvepiece: an element of pieces(), or pieces().end().
using RefPiece = std::vector<Piece>::iterator;

// Twin of the next three: Plateau occupant, tous, camp (plateau.cpp); tied by Instantane (plateau_test.cpp).
// True when the square is on the board and empty; otherwise false, with
// occupee telling whether an uncaptured piece (copied into occupant) is there.
bool examinecase(bool& occupee, Piece& occupant, int colonne, int rangee);
// The square is on the board and no uncaptured piece stands on it.
bool caselibre(int colonne, int rangee);
// The first uncaptured piece on the square, or pieces().end().
RefPiece pieceen(const Case& c);
// The first uncaptured piece of that type and colour, or pieces().end().
// Twin for the kings: Plateau::roi (plateau.cpp); tied by Instantane (tests/position/plateau_test.cpp).
RefPiece trouvepiece(int type, bool couleur);

// a and b hold equal pieces at every index of a. A b shorter than a is never
// equal to it.
bool memespieces(const Piece* a, std::size_t na, const Piece* b, std::size_t nb);
template <class A, class B>
bool memespieces(const A& a, const B& b) {
    return memespieces(a.data(), a.size(), b.data(), b.size());
}

bool absente(const ListeCases& liste, const Case& c);
ListeCases concatene(const ListeCases& a, const ListeCases& b);

// Square index. While at least one IndexCases is alive, the queries above read
// the occupant of an on-board square from a table built when the first one
// was made, instead of scanning the 32 pieces. A rule holds one as a local
// that is never read, named requetesindexees: from there to the end of its
// block its queries are indexed. Only code that does not move, capture or
// restore pieces may hold one; the reach computation, which hides a king for
// a while, tells the index through reindexecase.
class IndexCases {
public:
    IndexCases();
    ~IndexCases();
    IndexCases(const IndexCases&) = delete;
    IndexCases& operator=(const IndexCases&) = delete;
};
// Recomputes the index entry of one square after a piece's prise changed.
void reindexecase(const Case& c);
// Whether every entry of the index, while one is alive, names the piece that
// a scan of pieces() finds on its square. With MORVATH_VERIFIE defined (the
// sanitizer build) every read of an entry aborts when that entry does not.
bool indexdecritpieces();
