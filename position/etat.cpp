/*
 * Builds the start position and records positions in the history.
 */
#include "position/etat.h"

void ajouteetape() {
    historique().push_back(Etape(ListePieces(pieces().begin(), pieces().end()), partie()));
}

void placepieces(bool couleur) {
    std::vector<Piece>& liste = pieces();
    // Only white empties the list, so white must be placed before black; placing black alone
    // appends to whatever is already there.
    if (couleur) liste.clear();
    Piece p;
    p.couleur = couleur;
    const int rangpions = couleur ? 2 : 7;
    const int rangfond = couleur ? 1 : 8;
    p.type = PION;
    for (int colonne = 1; colonne <= 8; ++colonne) {
        p.position = Case(colonne, rangpions);
        liste.push_back(p);
    }
    static const int fond[8][2] = {{TOUR, 1},     {TOUR, 8}, {CAVALIER, 2}, {CAVALIER, 7},
                                   {FOU, 3},      {FOU, 6},  {REINE, 4},    {ROI, 5}};
    // After the pawns (columns 1 to 8) comes the back row in the order of fond, whose pairs are a
    // type and a column.
    for (const auto& f : fond) {
        p.type = f[0];
        p.position = Case(f[1], rangfond);
        liste.push_back(p);
    }
}
