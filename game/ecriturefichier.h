#pragma once
// How the program's two files are replaced on disk, so that other runs in the
// same directory, a kill at any moment or an entry planted by another user
// can neither mix, empty nor redirect them.

#include <optional>
#include <string>

#include "game/provenance.h"

// How the new file takes its name: in place of whatever entry is there, or,
// for a file found missing, only while the name is still free.
enum class Ecriture { remplace, creation };

// Replaces the file at the path by one holding exactly the text, and answers
// true once that is on disk. The text goes to a new file of its own in the
// same directory, created exclusively (never through an entry already there),
// with the rights of the file it replaces, and no more than those of the
// game's own file when there is one and it is another (see droitsfichier.h); it is
// flushed to disk and renamed over the path, and the directory is flushed in
// turn. A file that exists and may not be written by this user is not
// replaced, and so is one whose status, write check or ACL cannot be read. A
// creation fails, and leaves it be, when an entry has appeared at the path.
// A failure before the rename leaves the entry at the path byte for byte as
// it was. One after it (the flush that puts the rename on disk, or the close
// of the new file where the directory could not be opened) answers false
// with the new file at the path, whole and itself on disk, but its name not
// known to be: after a crash the path may hold the previous file.
// A signal that would end the program during the write removes the new file
// before it takes its usual course (signauxecriture.h).
// Where copie is given, it receives the identity and the rights of the new
// file (as given, its ACL's included) once that file has the path's name, a
// failure after the rename included.
bool remplacefichier(const std::string& chemin, const std::string& texte,
                     Ecriture ecriture = Ecriture::remplace,
                     const std::optional<Provenance>& source = std::nullopt,
                     Provenance* copie = nullptr);
