#pragma once
#include <string>
#include <vector>

#include "position/partie.h"
#include "position/piece.h"

// A saved game as the program would search it: its pieces, and its game
// state with the move number that the game loop would have in force for the
// side to move.
struct PositionSauvee {
    std::vector<Piece> pieces;
    Partie partie;
};

// Reads a saved-game file in the program's own format. Unlike the game's own
// reader, which makes something of any file, this one refuses a file that is
// not a well-formed saved game (a missing or non-numeric value, a count above
// 32, a type or square out of range): a benchmark must not time a position
// nobody meant. Returns false with a message in erreur on refusal.
bool lispartie(const std::string& chemin, PositionSauvee& position, std::string& erreur);
