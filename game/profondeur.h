#pragma once

// The base depth: profondeurdepart at every start, never saved. It caps the
// search depth (at itself + 2) and picks the pair of think-time thresholds in
// force.
inline constexpr int profondeurdepart = 3;
extern int profondeurbase;

// The deepest search the program makes: the depth options, the commands + and
// -, a depth read from a saved game and the benchmark all stop there.
inline constexpr int profondeurmax = 8;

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
