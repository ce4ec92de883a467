#pragma once
#include <vector>

// Think-time thresholds in seconds, indexed by the base depth: a machine move
// faster than entry b raises the depth, one slower than entry b + 1 lowers it.
extern std::vector<int> seuilstemps;

// Puts the built-in weights, piece names and think-time table in place.
void valeursdefaut();
// Refills seuilstemps with its nine built-in thresholds.
void remplitseuils();
