#pragma once
#include <string>

#include "position/coup.h"

// 58 hyphens and a newline: opens the board, divides the help text, precedes
// the message of a loaded game.
extern const std::string separateur;

// Verbosity, search depth and the human's colour, one line each.
void afficheoptions();
// The separator, then the uncaptured pieces of each side under its heading.
void afficheechiquier();
// One line of the pieces of one colour, in list order, as "(E2)pion ".
void listepieces(bool couleur, bool avecprises);
// The same, captured pieces included.
void listecomplete(bool couleur);
// The mover's name and the move, or "mouvement invalide " when the origin
// holds no piece (then without a newline).
void affichecoup(Coup coup);
// affichecoup, then the move's three flags in words.
void affichedetail(Coup coup);
