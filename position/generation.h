#pragma once
#include "position/case.h"
#include "position/listes.h"
#include "position/piece.h"

// Move generators. atteintes false lists the destinations of the piece's
// moves, true the squares it controls. The orders are part of the behaviour:
// the search shuffles these lists.
ListeCases coupspiece(const Piece& p, bool atteintes);
ListeCases destinations(const Piece& p);
ListeCases coupspion(const Piece& p, bool atteintes);
ListeCases coupscavalier(const Piece& p, bool atteintes);
ListeCases coupstour(const Piece& p, bool atteintes);
ListeCases coupsfou(const Piece& p, bool atteintes);
ListeCases coupsreine(const Piece& p, bool atteintes);
ListeCases coupsroi(const Piece& p, bool atteintes);
ListeCases coupslignes(const Piece& p, bool droites, bool atteintes);

struct Paire {
    int x = 0;
    int y = 0;
    bool operator==(const Paire& o) const { return x == o.x && y == o.y; }
};
Paire produit(Paire a, Paire b);

void ajouteprise(ListeCases& liste, bool couleur, bool atteintes, int colonne, int rangee);
void ajoutediagonales(ListeCases& liste, bool couleur, bool atteintes, int colonne, int rangee);
void ajouteroque(const Piece& roi, ListeCases& liste, const Case& destination);

// Copies of the pieces standing on the piece's controlled squares: enemies
// (ennemies true) or its own side.
ListePieces piecesatteintes(const Piece& p, bool ennemies);
ListePieces menaces(const Piece& p);
ListePieces protegees(const Piece& p);
