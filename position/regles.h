#pragma once
#include <string>

#include "position/coup.h"
#include "position/listes.h"
#include "position/piece.h"

// --- Controlled squares, check, castling ---
// The squares that side couleur controls, piece by piece in list order.
// sansroi takes the other side's king off the board for the duration.
ListeCases casesatteintes(bool couleur, bool sansroi);
// The king of couleur stands on a square the other side controls.
bool enechec(bool couleur);
// Tests a king move as castling; on success compagne is the rook and
// destinationtour its square. The message names the castling, or why not.
bool roque(Coup coup, std::string& message, Piece*& compagne, Case& destinationtour);
bool roquepossible(Coup coup);
bool aroque(bool couleur);

// Re-entry counters of casesatteintes, enechec and roque (0 between calls).
extern int gardeatteintes;
extern int gardeechec;
extern int garderoque;

// --- En passant ---
bool priseenpassant(bool trait, Coup coup, Piece*& victime, std::string& message);
bool enpassantpossible(bool couleur, Coup coup);

// --- Playing a move ---
// Applies the move under the rules; message names the rule that applied.
int joue(Coup coup, std::string& message);
int jouesansmessage(Coup coup);
// Legal for the side to move; prints "Mouvement impossible" when not.
bool coupvalide(Coup coup);
// How often the current position stands in the history, itself included.
int repetitions();
