#pragma once

// Applies the options (arguments 2 onward), then runs the action that
// argument 1 names.
void lignecommande(int argc, char** argv);
// No action word: the help, then a game on the colour of the loaded game.
void partiepardefaut();
// Self-play, which this version does not offer.
void modeauto();
