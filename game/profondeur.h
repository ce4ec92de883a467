#pragma once

#include "game/profondeurmax.h"

// The base depth: profondeurdepart at every start, never saved. It caps the
// search depth (at itself + 2) and picks the pair of think-time thresholds in
// force.
inline constexpr int profondeurdepart = 3;
extern int profondeurbase;

// A depth brought within bounds: 1 for 0 or less, otherwise at most
// profondeurbase + 2 and at most profondeurmax.
int borneprofondeur(int p);
// d + delta, kept in the int range: a depth loaded from a file can be
// anything, and it is moved before it is bounded.
int decaleprofondeur(int d, int delta);

// After a machine move: raises partie().profondeur by one when the move took
// less than the lower threshold, lowers it by one when it took more than the
// upper one.
void ajusteprofondeur();
