#pragma once
// Random positions for the engine's cross-checks, drawn from a fixed-seed
// std::mt19937 (whose output the standard fixes, so every run sees the same
// positions): legal games played as the game loop plays them, and placements
// that no game reaches.

#include <random>
#include <string>
#include <vector>

#include "outils.h"

namespace essaismoteur {

inline int tire(std::mt19937& hasard, int n) { return static_cast<int>(hasard() % static_cast<unsigned>(n)); }

// The legal moves of the side to move, with partie() as the game loop has it
// (trait the mover, tour already raised for a white move); each move once.
inline std::vector<Coup> couplegaux() {
    std::vector<Coup> coups;
    const bool camp = partie().trait;
    for (std::size_t i = 0; i < pieces().size(); ++i) {
        const Piece p = pieces()[i];
        if (p.prise || p.couleur != camp) continue;
        for (const Case& d : destinations(p)) {
            const Coup c(p.position, d);
            bool vu = false;
            for (const Coup& autre : coups) vu = vu || (autre.depart == c.depart && autre.arrivee == c.arrivee);
            if (vu) continue;
            const std::vector<Piece> copie = pieces();
            const Partie etat = partie();
            jouesansmessage(c);
            const bool attaque = enechec(camp);
            partie() = etat;
            for (std::size_t k = 0; k < copie.size(); ++k) pieces()[k] = copie[k];
            if (!attaque) coups.push_back(c);
        }
    }
    return coups;
}

// Plays one legal move of the side to move, as a half-move does: the history
// entry first, then the move. Castling, en passant, double steps and
// promotions are preferred, so that games reach them. False when there is no
// legal move.
inline bool joueauhasard(std::mt19937& hasard) {
    const std::vector<Coup> coups = couplegaux();
    if (coups.empty()) return false;
    std::vector<Coup> speciaux;
    for (const Coup& c : coups) {
        const Piece& p = *pieceen(c.depart);
        const int dc = c.arrivee.colonne - c.depart.colonne;
        const int dr = c.arrivee.rangee - c.depart.rangee;
        if ((p.type == ROI && (dc == 2 || dc == -2)) || (p.type == PION && (dr == 2 || dr == -2)) ||
            (p.type == PION && dc != 0 && caselibre(c.arrivee.colonne, c.arrivee.rangee)) ||
            (p.type == PION && (c.arrivee.rangee == 1 || c.arrivee.rangee == 8)))
            speciaux.push_back(c);
    }
    const std::vector<Coup>& parmi = (!speciaux.empty() && tire(hasard, 2) == 0) ? speciaux : coups;
    const Coup c = parmi[static_cast<std::size_t>(tire(hasard, static_cast<int>(parmi.size())))];
    historique().push_back(etapecourante());
    std::string message;
    joue(c, message);
    return true;
}

// A placement that play never reaches, with a game state to match: up to
// `nombre` pieces of any kind code, some captured, some at (0,0), some on a
// square already taken; often unmoved kings and corner rooks, and pawns
// beside an enemy pawn that has just made (or made a while ago) its double
// step.
inline void placeauhasard(std::mt19937& hasard, int nombre = 14) {
    pieces().clear();
    historique().clear();
    partie() = Partie();
    Partie& e = partie();
    e.tour = 1 + tire(hasard, 30);
    e.trait = tire(hasard, 2) == 0;
    const int tours[] = {-10, 0, 3, 12};
    e.roqueblancs = tours[tire(hasard, 4)];
    e.roquenoirs = tours[tire(hasard, 4)];

    auto insere = [&](const Piece& p) {
        const int at = tire(hasard, static_cast<int>(pieces().size()) + 1);
        pieces().insert(pieces().begin() + at, p);
    };
    auto piece = [](int type, bool couleur, int colonne, int rangee, int derniertour) {
        Piece p;
        p.type = type;
        p.couleur = couleur;
        p.derniertour = derniertour;
        p.position = Case(colonne, rangee);
        return p;
    };

    const int n = 1 + tire(hasard, nombre);
    for (int i = 0; i < n; ++i) {
        const int codes[] = {-1, 6, 9};
        const int type = tire(hasard, 12) == 0 ? codes[tire(hasard, 3)] : tire(hasard, 6);
        Piece p = piece(type, tire(hasard, 2) == 0, 1 + tire(hasard, 8), 1 + tire(hasard, 8), 0);
        const int ou = tire(hasard, 20);
        if (ou == 0) p.position = Case(0, 0);
        if (ou == 1 && !pieces().empty())
            p.position = pieces()[static_cast<std::size_t>(tire(hasard, static_cast<int>(pieces().size())))].position;
        p.prise = tire(hasard, 8) == 0;
        const int dt = tire(hasard, 5);
        p.derniertour = dt < 2 ? 0 : (dt < 4 ? 1 + tire(hasard, 20) : -1 - tire(hasard, 20));
        insere(p);
    }
    if (tire(hasard, 2) == 0) {
        // Castling material, each piece unmoved.
        insere(piece(ROI, true, 5, 1, 0));
        insere(piece(ROI, false, 5, 8, 0));
        for (int coin : {1, 8})
            for (int h : {1, 8})
                if (tire(hasard, 10) < 7) insere(piece(TOUR, h == 1, coin, h, 0));
    } else {
        for (bool c : {true, false})
            if (tire(hasard, 5) != 0)
                insere(piece(ROI, c, 1 + tire(hasard, 8), 1 + tire(hasard, 8), 1 + tire(hasard, 5)));
    }
    if (tire(hasard, 2) == 0) {
        // A white pawn on row 5 beside a black pawn's double step, and a black
        // pawn on row 4 beside a white one's: fresh, lapsed or just in time.
        const int x = 1 + tire(hasard, 8);
        const int cote = x == 1 ? 2 : (x == 8 ? 7 : x + (tire(hasard, 2) ? 1 : -1));
        insere(piece(PION, true, x, 5, 1 + tire(hasard, 3)));
        insere(piece(PION, false, cote, 5, -(e.tour - tire(hasard, 3))));
    }
    if (tire(hasard, 2) == 0) {
        const int x = 1 + tire(hasard, 8);
        const int cote = x == 1 ? 2 : (x == 8 ? 7 : x + (tire(hasard, 2) ? 1 : -1));
        insere(piece(PION, false, x, 4, 1 + tire(hasard, 3)));
        insere(piece(PION, true, cote, 4, -(e.tour - tire(hasard, 2))));
    }
}

} // namespace essaismoteur
