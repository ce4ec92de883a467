#pragma once
#include <string>

#include "position/coup.h"
#include "position/listes.h"
#include "position/piece.h"

// Each rule names its fast twin (the table in plateau.h) and the test that
// ties the two: Instantane in tests/position/plateau_test.cpp, RechercheReference
// in tests/engine/recherche_reference_test.cpp.

// --- Controlled squares, check, castling ---
// The squares that side couleur controls, piece by piece in list order.
// sansroi takes the other side's king off the board for the duration.
// Twin: atteintesplateau (controleplateau.cpp), as a set; tied by Instantane (plateau_test.cpp).
ListeCases casesatteintes(bool couleur, bool sansroi);
// The king of couleur stands on a square the other side controls.
// Twin: enechecplateau (reglesplateau.cpp); tied by Instantane (plateau_test.cpp).
bool enechec(bool couleur);
// Tests a king move as castling; on success compagne is the rook and
// destinationtour its square. The message names the castling, or why not.
// Twin: roquesansportee, roquescomplets (plateauinterne.h), roquesimbriques (controleplateau.cpp); tied by Instantane.
bool roque(Coup coup, std::string& message, Piece*& compagne, Case& destinationtour);
bool roquepossible(Coup coup);
bool aroque(bool couleur);

// Re-entry counters of casesatteintes, enechec and roque (0 between calls).
extern int gardeatteintes;
extern int gardeechec;
extern int garderoque;

// --- En passant ---
// Twin: priseenpassantplateau (reglesplateau.cpp); tied by Instantane (plateau_test.cpp).
bool priseenpassant(bool trait, Coup coup, Piece*& victime, std::string& message);
// Twin: enpassantplateau (plateauinterne.h); tied by Instantane (plateau_test.cpp).
bool enpassantpossible(bool couleur, Coup coup);

// --- Playing a move ---
// Applies the move under the rules; message names the rule that applied.
// Twin: joueplateau (reglesplateau.cpp) and Plateau::suit (plateau.cpp); tied by Instantane (plateau_test.cpp).
int joue(Coup coup, std::string& message);
int jouesansmessage(Coup coup);
// Legal for the side to move; prints "Mouvement impossible" when not.
// Twin: joueplateau then enechecplateau in Noeud::developpe (engine/recherche.cpp); tied by RechercheReference.
bool coupvalide(Coup coup);
// How often the current position stands in the history, itself included.
// Twin: repetitionsavecempreinte (engine/recherche.cpp); tied by RechercheReference.
int repetitions();
