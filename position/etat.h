#pragma once
#include <map>
#include <string>
#include <vector>

#include "position/partie.h"
#include "position/piece.h"

// The process-wide objects of the game, each created at its first use.
// pieces() keeps its storage when a list of the same length is assigned back
// into it, so pointers to its elements survive a tried move and its undoing.
// Inline, so that the search's many reads cost no call; an inline function's
// static is one object for the whole program.
inline std::vector<Piece>& pieces() {
    static std::vector<Piece> liste;
    return liste;
}
inline Partie& partie() {
    static Partie courante;
    return courante;
}
inline std::vector<Etape>& historique() {
    static std::vector<Etape> liste;
    return liste;
}
// Appends the present position to the history: a copy of pieces() and one of
// partie(), as the game records it before each half-move.
void ajouteetape();
inline std::map<int, int>& ponderations() {
    static std::map<int, int> poids;
    return poids;
}
inline std::map<int, std::string>& nomspieces() {
    static std::map<int, std::string> noms;
    return noms;
}

// Appends one side's 16 pieces on their start squares; for white the list is
// emptied first.
void placepieces(bool couleur);
