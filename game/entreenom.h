#pragma once
// What stands at the name a save would replace, looked at once: its type,
// its status, whether this user may write it and its ACL all come from one
// handle on one file, so that nothing exchanged at the name in between can
// lend the copy another file's rights.

#include <string>

#include "game/provenance.h"

struct EntreeNom {
    enum Genre {
        aucune,  // nothing at the name
        fichier, // a regular file, or a link to one
        autre,   // anything else: a pipe, a directory, a link that leads nowhere
    };
    Genre genre = aucune;
    // The name holds a link, followed once to the file.
    bool lien = false;
    // For a file: its identity and rights, and its access ACL's bytes.
    Provenance provenance;
    std::string acl;
};

// False when the entry is a file this user may not write, which is then not
// replaced, or when what stands there cannot be told: a status, a write
// check or an ACL that cannot be read. Only "no such entry", "no ACL" and
// "no ACLs on this file system" are answers. Where /proc is not mounted, the
// write check and the ACL are read through the name, which something may
// have taken in the meantime.
bool regardenom(const std::string& cible, EntreeNom& entree);
