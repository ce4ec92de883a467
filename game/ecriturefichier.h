#pragma once
// How the program's two files are replaced on disk, so that other runs in the
// same directory, a kill at any moment or an entry planted by another user
// can neither mix, empty nor redirect them.

#include <string>

// How the new file takes its name: in place of whatever entry is there, or,
// for a file found missing, only while the name is still free.
enum class Ecriture { remplace, creation };

// Replaces the file at the path by one holding exactly the text, and answers
// true once that is on disk. The text goes to a new file of its own in the
// same directory, created exclusively (never through an entry already there),
// with the rights of the file it replaces (see droitsfichier.h); it is flushed
// to disk and renamed over the path, and the directory is flushed in turn.
// A failure before the rename leaves the entry at the path byte for byte as it
// was; a flush that fails after it answers false with the new file in place,
// not known to be on disk. A file that exists and may not be written by this
// user is not replaced. A creation fails, and leaves it be, when an
// entry has appeared at the path. A signal that would end the program during
// the write removes the new file before it takes its usual course
// (signauxecriture.h).
bool remplacefichier(const std::string& chemin, const std::string& texte,
                     Ecriture ecriture = Ecriture::remplace);
