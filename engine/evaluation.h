#pragma once

// Weighted score of one side in the current position (weights from
// ponderations(), keys 0..5). Sums wrap in 32 bits.
int evalue(bool couleur);
// evalue(couleur) - evalue(!couleur).
int bilan(bool couleur);

// The same score computed term by term from the generators' lists: slower,
// kept as the reference that the fast form is checked against.
int evaluelitterale(bool couleur);

struct Plateau;
// bilan on the position that b describes (pieces() as it stands).
int bilanplateau(const Plateau& b, bool couleur);

// While a search runs the weights stay as they are: gardepoids(true) lets the
// evaluation keep them after its first read, gardepoids(false) ends that.
void gardepoids(bool garder);
