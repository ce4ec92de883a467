#pragma once
#include "position/coup.h"

extern int niveaumat;
extern int matinitial;

// The machine's move in the current position.
Coup coupmachine();
// Searches again one ply shallower at a time while a mate stays foreseen.
Coup raccourcitmat(Coup m);
