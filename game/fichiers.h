#pragma once
#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "game/provenance.h"

// The two files the program keeps in the current directory.
extern const std::string fichiersauvegarde; // "morvath_sauvegarde.mrv"
extern const std::string fichierparametres; // "morvath_parametres.txt"

// An entry of that name exists in the current directory. A dangling link is
// one, and so is an entry whose status cannot be read: either is then found
// unreadable and left alone, never created afresh over what may be there.
bool fichierexiste(std::string nom);

// Saved game: the piece count, six values per piece, then seven values of
// game state, one decimal integer per line.
// Writes pieces() and partie(); answers false (and says so) when the save is
// not known to be on disk: the previous file is then left whole, unless what
// failed came after the rename (the last flush, or, in a directory that
// cannot be read, the close of the new file), the name then holding the new
// file, whole. The new file is never more open than the one the game was
// read from (provenancepartie), unless it replaces that very file, whose
// rights as they are now then hold.
bool sauvepartie();
// Announces a new game with the message, sets up the start position, saves.
// A new game was read from no file, until its first save.
void nouvellepartie(const std::string& message);
// Loads the saved game into pieces() and partie(), or makes a new game when
// the file is missing. A file that exists but cannot be opened, or whose
// reading fails on the way, is reported, left alone and nothing of it is
// used: the position in memory stays (the start position if there was none),
// and so does the file it was read from, if any.
// A new game made here is saved only while the name is still free, never
// over a game that another run has saved meanwhile.
void chargepartie();
// The identity and rights of the game's own file: the one the game in memory
// was read from, then each copy a save of it put at the name. Set by a load
// and by a save, cleared by a new game until its first save.
std::optional<Provenance>& provenancepartie();

// Parameter file: the six evaluation weights, keys 0 to 5.
// Writes them to a file found missing: false, and the entry left as it is,
// when one has appeared at the name since.
bool ecritparametres();
// Announces the creation, sets the defaults again and writes them.
void creeparametres();
// Creates the file when it is missing, then loads the six weights; when the
// file cannot be read, the weights in force stay.
void chargeparametres();

// The parsers behind the two loaders, on any stream. lispartie replaces
// pieces() and partie() (at most 32 pieces are read, the depth is held to
// 1..profondeurmax); lisparametres sets the six weights. A short or damaged
// text is read as the stream reads it; a stream that turns bad (a read that
// failed) changes nothing, and the answer is then false.
bool lispartie(std::istream& flux);
bool lisparametres(std::istream& flux);
// The writers behind the two savers.
void ecritpartie(std::ostream& flux);
void ecritponderations(std::ostream& flux);
