#pragma once
// The rights a new file takes over from the entry it replaces: permission
// bits, group and owner, and whether this user may replace that entry at all.
// A copy is never more open than the file it replaces: it never gives a group
// the bits that another group had, and never gives anyone more than the file
// a link leads to did.

#include <sys/types.h>

#include <string>

struct Heritage {
    static constexpr uid_t aucunproprietaire = static_cast<uid_t>(-1);
    static constexpr gid_t aucungroupe = static_cast<gid_t>(-1);

    // Permission bits set on the new file, for a group that is groupesource;
    // without them it is created with 0666 less the umask.
    bool garde = false;
    mode_t mode = 0;
    gid_t groupesource = aucungroupe;
    // Owner and group to give it where this user may; either left at none
    // stays as the creation made it.
    uid_t proprietaire = aucunproprietaire;
    gid_t groupe = aucungroupe;

    // The mode to create the new file with: this user's alone while it waits
    // for its rights, so that no one else can open it in between, or 0666
    // (less the umask) when that is all it will have.
    mode_t creation() const { return garde ? 0600 : 0666; }
};

// What the new file at the path takes over; false when the entry there is a
// file this user may not write, which is then not replaced.
bool heritage(const std::string& cible, Heritage& h);

// Gives the new file, still empty and this user's alone, what it takes over.
bool appliqueheritage(int fd, const Heritage& h);
