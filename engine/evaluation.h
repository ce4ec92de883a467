#pragma once

// Weighted score of one side in the current position (weights from
// ponderations(), keys 0..5). Sums wrap in 32 bits.
int evalue(bool couleur);
// evalue(couleur) - evalue(!couleur).
int bilan(bool couleur);
