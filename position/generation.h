#pragma once
#include "position/case.h"
#include "position/listes.h"
#include "position/piece.h"

// Move generators. atteintes false lists the destinations of the piece's
// moves, true the squares it controls. The orders are part of the behaviour:
// the search shuffles these lists.
//
// Each generator has a fast twin on the snapshot (the table in plateau.h);
// Instantane in tests/position/plateau_test.cpp compares each pair on every
// position it walks through.
// Twin: controlepiece (controleplateau.cpp) for atteintes true; tied by Instantane (plateau_test.cpp).
ListeCases coupspiece(const Piece& p, bool atteintes);
// Twin: destinationsplateau (reglesplateau.cpp); tied by Instantane (plateau_test.cpp).
ListeCases destinations(const Piece& p);
// Twin: the pawn cases of destinationsplateau and controlepiece, tablesplateau.pion; tied by Instantane.
ListeCases coupspion(const Piece& p, bool atteintes);
// Twin: tablesplateau.cavalier and the knight case of destinationsplateau, both from sautscavalier; tied by Instantane.
ListeCases coupscavalier(const Piece& p, bool atteintes);
ListeCases coupstour(const Piece& p, bool atteintes);
ListeCases coupsfou(const Piece& p, bool atteintes);
ListeCases coupsreine(const Piece& p, bool atteintes);
// Twin: the king cases of destinationsplateau and controlepiece, tablesplateau.roi; tied by Instantane.
ListeCases coupsroi(const Piece& p, bool atteintes);
// Twin (also of coupstour, coupsfou, coupsreine): ligneplateau and its callers (plateau.h); tied by Instantane.
ListeCases coupslignes(const Piece& p, bool droites, bool atteintes);

// The knight's jumps, in the order coupscavalier lists them. The snapshot
// builds its knight table from them and lists its knight moves in this order.
inline constexpr int sautscavalier[8][2] = {{-2, 1}, {-1, -2}, {2, -1}, {1, 2}, {-1, 2}, {-2, -1}, {1, -2}, {2, 1}};

struct Paire {
    int x = 0;
    int y = 0;
    constexpr bool operator==(const Paire& o) const { return x == o.x && y == o.y; }
};
constexpr Paire produit(Paire a, Paire b) { return {a.x * b.x - a.y * b.y, a.x * b.y - a.y * b.x}; }

// The four lines of a rook or a bishop, in the order coupslignes walks them:
// each is the direction before it turned by produit(d, quartdetour), the
// first turned from premieredroite() or premierediagonale(). The snapshot
// derives its table of line directions (tablesplateau.cpp) from these.
constexpr Paire premieredroite() { return {0, 1}; }
constexpr Paire premierediagonale() { return {1, 1}; }
inline constexpr Paire quartdetour{0, 1};

void ajouteprise(ListeCases& liste, bool couleur, bool atteintes, int colonne, int rangee);
void ajoutediagonales(ListeCases& liste, bool couleur, bool atteintes, int colonne, int rangee);
// Twin: roquescomplets (plateauinterne.h); tied by Instantane (plateau_test.cpp).
void ajouteroque(const Piece& roi, ListeCases& liste, const Case& destination);

// Copies of the pieces standing on the piece's controlled squares: enemies
// (ennemies true) or its own side.
// Twin: Valeurs::somme over masquepiece (engine/evaluation.cpp); tied by tests/engine/evaluation_croisee_test.cpp.
ListePieces piecesatteintes(const Piece& p, bool ennemies);
ListePieces menaces(const Piece& p);
ListePieces protegees(const Piece& p);
