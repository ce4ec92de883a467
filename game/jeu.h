#pragma once

// Plays a game from the current position to its verdict, the human on colour
// humain (true = white).
void jouepartie(bool humain);

// One half-move of the side to move. True when the game is over, with issue
// set: 1 checkmate, 2 draw, 3 illegal move; otherwise issue is untouched.
bool demitour(int& issue);

// End code of a machine that has no move: 1 when it is in check, else 2.
int matoupat(bool couleur);
