#pragma once
#include <iostream>

#include "position/case.h"
#include "position/coup.h"

// Upper-cases ch in place; true when it is one of the commands + - L R S.
bool estcommande(char& ch);

// Reads a square as a letter, a digit and one more character (the Enter).
// True when a command character came first (ch holds it, upper-cased, and the
// square is untouched) or when both characters were accepted; ch is left
// holding the last character read. The entree argument exists for tests.
bool liscase(char& ch, Case& c, std::istream& entree = std::cin);

// The human's move, after any commands typed in its place. Answers a move
// that coupvalide accepted, or the refused move when the human declines to
// retry or the input has ended.
Coup couphumain(std::istream& entree = std::cin);

// Runs one in-game command (an upper-case character of + - L R S).
void executecommande(char ch);

// One character of the keyboard; 0 once the input has ended or failed.
char liscaractere(std::istream& entree);
