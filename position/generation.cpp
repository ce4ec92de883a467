/*
 * Generates, for one piece of pieces(), either the squares it can move to or the squares it
 * controls, reading occupancy through examinecase, caselibre and pieceen. coupspiece dispatches by
 * type to one generator per piece. Rook, bishop and queen share coupslignes, and the king also
 * asks for the other side's controlled squares and for castling through roquepossible.
 * piecesatteintes turns a control list back into copies of the pieces standing there.
 */
#include "position/generation.h"

#include "position/etat.h"
#include "position/regles.h"
#include "position/requetes.h"

void ajouteprise(ListeCases& liste, bool couleur, bool atteintes, int colonne, int rangee) {
    bool occupee = false;
    Piece occupant;
    examinecase(occupee, occupant, colonne, rangee);
    // In control mode a piece of either colour counts; in move mode only an enemy does. Empty
    // squares never get in here.
    if (occupee && (atteintes || occupant.couleur != couleur))
        liste.push_back(Case(colonne, rangee));
}

void ajoutediagonales(ListeCases& liste, bool couleur, bool atteintes, int colonne, int rangee) {
    // Control counts both front diagonals whether or not anything stands on them, while moves use
    // them only to capture.
    if (atteintes) {
        if (surechiquier(colonne - 1, rangee)) liste.push_back(Case(colonne - 1, rangee));
        if (surechiquier(colonne + 1, rangee)) liste.push_back(Case(colonne + 1, rangee));
    } else {
        ajouteprise(liste, couleur, false, colonne - 1, rangee);
        ajouteprise(liste, couleur, false, colonne + 1, rangee);
    }
}

void ajouteroque(const Piece& roi, ListeCases& liste, const Case& destination) {
    if (roquepossible(Coup(roi.position, destination))) liste.push_back(destination);
}

ListeCases coupspion(const Piece& p, bool atteintes) {
    ListeCases liste;
    const int x = p.position.colonne;
    const int y = p.position.rangee;
    const bool blanc = p.couleur;
    const int devant = blanc ? y + 1 : y - 1;
    // The order matters: diagonals first, then the single step, then the double step.
    ajoutediagonales(liste, blanc, atteintes, x, devant);
    if (!atteintes && caselibre(x, devant)) liste.push_back(Case(x, devant));
    if (y == (blanc ? 2 : 7)) {
        const int cible = blanc ? 4 : 5;
        // The double step needs both the square in front and the target square free. The early
        // return means a pawn on its start row never tries en passant.
        if (!atteintes && caselibre(x, cible) && caselibre(x, devant))
            liste.push_back(Case(x, cible));
        return liste;
    }
    if (y == (blanc ? 5 : 4)) {
        const Case ici(x, y);
        // The en passant tests ignore atteintes. In control mode an accepted target is therefore
        // already among the diagonals and appears a second time.
        if (enpassantpossible(blanc, Coup(ici, Case(x + 1, devant))))
            liste.push_back(Case(x + 1, devant));
        if (x >= 2 && x <= 8 && enpassantpossible(blanc, Coup(ici, Case(x - 1, devant))))
            liste.push_back(Case(x - 1, devant));
    }
    return liste;
}

ListeCases coupscavalier(const Piece& p, bool atteintes) {
    ListeCases liste;
    for (const auto& s : sautscavalier) {
        const int c = p.position.colonne + s[0];
        const int r = p.position.rangee + s[1];
        ajouteprise(liste, p.couleur, atteintes, c, r);
        // An occupied square goes through ajouteprise and a free one is added here, so each jump
        // yields at most one entry, in sautscavalier order.
        if (caselibre(c, r)) liste.push_back(Case(c, r));
    }
    return liste;
}

ListeCases coupslignes(const Piece& p, bool droites, bool atteintes) {
    ListeCases liste;
    Paire d = droites ? premieredroite() : premierediagonale();
    for (int direction = 0; direction < 4; ++direction) {
        // The turn comes before the walk, so even the first direction is turned. produit with
        // (0,1) maps (x,y) to (-y,x), so straight lines go (-1,0), (0,-1), (1,0), (0,1) and
        // diagonals go (-1,1), (-1,-1), (1,-1), (1,1).
        d = produit(d, quartdetour);
        for (int i = 1; i <= 7; ++i) {
            const int c = p.position.colonne + i * d.x;
            const int r = p.position.rangee + i * d.y;
            if (caselibre(c, r)) {
                liste.push_back(Case(c, r));
                continue;
            }
            // The first square that is not free ends the line, and it is kept only when
            // ajouteprise allows it.
            ajouteprise(liste, p.couleur, atteintes, c, r);
            break;
        }
    }
    return liste;
}

ListeCases coupstour(const Piece& p, bool atteintes) { return coupslignes(p, true, atteintes); }
ListeCases coupsfou(const Piece& p, bool atteintes) { return coupslignes(p, false, atteintes); }
ListeCases coupsreine(const Piece& p, bool atteintes) {
    // Straight lines are listed first, then diagonals.
    return concatene(coupstour(p, atteintes), coupsfou(p, atteintes));
}

ListeCases coupsroi(const Piece& p, bool atteintes) {
    const int x = p.position.colonne;
    const int y = p.position.rangee;
    const bool couleur = p.couleur;
    const ListeCases adverses = casesatteintes(!couleur, true);
    ListeCases liste;
    for (int dc = -1; dc <= 1; ++dc) {
        for (int dr = -1; dr <= 1; ++dr) {
            if (dc == 0 && dr == 0) continue;
            ajouteprise(liste, couleur, atteintes, x + dc, y + dr);
            const Case c(x + dc, y + dr);
            // A free neighbour is kept only when it is absent from the other side's controlled
            // squares, and this holds in both modes; occupied neighbours skip that test.
            if (absente(adverses, c) && caselibre(c.colonne, c.rangee)) liste.push_back(c);
        }
    }
    // A zero stamp means the king has not moved. Column 3 is tried before column 7, and castling
    // squares are added in control mode too.
    if (p.derniertour == 0) {
        ajouteroque(p, liste, Case(3, y));
        ajouteroque(p, liste, Case(7, y));
    }
    return liste;
}

ListeCases coupspiece(const Piece& p, bool atteintes) {
    // A taken piece stays in the list but yields no squares.
    if (p.prise) return ListeCases();
    IndexCases requetesindexees;
    switch (p.type) {
    case CAVALIER: return coupscavalier(p, atteintes);
    case FOU: return coupsfou(p, atteintes);
    case TOUR: return coupstour(p, atteintes);
    case REINE: return coupsreine(p, atteintes);
    case ROI: return coupsroi(p, atteintes);
    // Every type not listed above, pawns included, goes to the pawn generator.
    default: return coupspion(p, atteintes);
    }
}

ListeCases destinations(const Piece& p) { return coupspiece(p, false); }

ListePieces piecesatteintes(const Piece& p, bool ennemies) {
    IndexCases requetesindexees;
    const ListeCases cases = coupspiece(p, true);
    ListePieces resultat;
    for (const Case& c : cases) {
        RefPiece q = pieceen(c);
        if (q == pieces().end()) continue;
        // Each listed square gives one copy, so a square listed twice with a piece on it gives two
        // copies.
        if (ennemies ? q->couleur != p.couleur : q->couleur == p.couleur) resultat.push_back(*q);
    }
    return resultat;
}

ListePieces menaces(const Piece& p) { return piecesatteintes(p, true); }
ListePieces protegees(const Piece& p) { return piecesatteintes(p, false); }
