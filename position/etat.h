#pragma once
#include <map>
#include <string>
#include <vector>

#include "position/partie.h"
#include "position/piece.h"

// The process-wide objects of the game, each created at its first use.
// pieces() keeps its storage when a list of the same length is assigned back
// into it, so pointers to its elements survive a tried move and its undoing.
std::vector<Piece>& pieces();
Partie& partie();
std::vector<Etape>& historique();
std::map<int, int>& ponderations();
std::map<int, std::string>& nomspieces();

// Appends one side's 16 pieces on their start squares; for white the list is
// emptied first.
void placepieces(bool couleur);
