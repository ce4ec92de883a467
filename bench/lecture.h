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

// Reads a saved-game file with the program's own reader. That reader makes
// something of any file; a benchmark must not time a position nobody meant,
// so a file that it read only in part (a missing, non-numeric or out-of-range
// value), that holds more than it read (text after the game state), whose
// count is not the number of pieces read (above 32, or negative), or that
// gives a piece a type out of range or a square off the board, is refused. Returns false with a message in erreur on
// refusal.
bool chargeposition(const std::string& chemin, PositionSauvee& position, std::string& erreur);
