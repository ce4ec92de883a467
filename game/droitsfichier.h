#pragma once
// The rights a new file takes over: permission bits, group and owner, its
// access ACL, and whether this user may replace the entry at its name at all.
// A copy is never more open than any file that bounds it: the regular file it
// replaces (or the one a link at the name leads to), and the game's own file
// (the one its text was read from, then each copy a save put at the name),
// unless that is the very file it replaces, whose rights then count as they
// are now (its owner may have changed them meanwhile). No group
// gets bits that were given to another group, no one whom an ACL shuts out
// gets in, and root gives a copy to no one but the game's own owner.

#include <sys/types.h>

#include <optional>
#include <string>

#include "game/provenance.h"

struct Heritage {
    static constexpr uid_t aucunproprietaire = static_cast<uid_t>(-1);
    static constexpr gid_t aucungroupe = static_cast<gid_t>(-1);

    // Whether the new file is given its bits here; otherwise it keeps those
    // of its creation, 0666 less the umask, as any new file.
    bool regle = false;
    // Its bits, before the groups are weighed (see appliqueheritage).
    mode_t mode = 0;
    // Owner and group to give it where this user may; either left at none
    // stays as the creation made it.
    uid_t proprietaire = aucunproprietaire;
    gid_t groupe = aucungroupe;
    // What the files that bound it give, each with the group its bits were
    // for.
    Borne bornes[2];
    int nbbornes = 0;
    // Whether it stands for the file at the name with that file's own
    // rights: its bits and its group, and no other file bounding it (it is
    // the game's own file, or the game came from none). It then takes that
    // file's access ACL as it is (acl, empty where there is none), where its
    // group can be given and its file system holds ACLs; any other new file
    // whose rights are given here has no ACL.
    bool propres = false;
    std::string acl;

    // The mode to create the new file with: this user's alone while it waits
    // for its rights, so that no one else can open it in between, or 0666
    // (less the umask) when that is all it will have.
    mode_t creation() const { return regle ? 0600 : 0666; }
};

// What the new file at the path takes over, given the game's own file (the
// one its text was read from, or the last copy a save put at the name), if
// any; false when the entry at the path is a file this user may not write,
// which is then not replaced, or cannot be told (see entreenom.h).
bool heritage(const std::string& cible, const std::optional<Provenance>& source, Heritage& h);

// Gives the new file, still empty and this user's alone, what it takes over,
// changing only what differs from its creation.
bool appliqueheritage(int fd, const Heritage& h);
