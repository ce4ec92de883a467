#pragma once
#include <vector>

// Think-time thresholds in seconds, indexed by the base depth: a machine move
// faster than entry b raises the depth, one slower than entry b + 1 lowers it.
extern std::vector<int> seuilstemps;

// The six evaluation weights a run starts with, by key: material, attack,
// defence, reach, and the second and first factors of the castling bonus
// (the bonus is their product).
inline constexpr int poidsdefaut[6] = {10, 3, 1, 2, 10, 30};

// Puts the built-in weights, piece names and think-time table in place.
void valeursdefaut();
// Refills seuilstemps with its nine built-in thresholds.
void remplitseuils();
