#pragma once
// Which file a game's text came from, and what that file gave: a copy of the
// text is never given more than the rights of a file that bounds it, unless
// it replaces the game's own file (see droitsfichier.h).

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>

// Which file it is. An inode number freed by a removal is handed straight
// to the next new file, so the device and the inode alone could take a file
// swapped in for the one read: its owner and, where the file system keeps
// it, its birth time tell them apart.
struct Identite {
    dev_t peripherique = 0;
    ino_t inode = 0;
    uid_t proprietaire = static_cast<uid_t>(-1);
    bool naissanceconnue = false;
    std::int64_t naissance = 0;
    std::uint32_t naissancens = 0;
    // Nothing is known of a file that was never seen.
    bool connue = false;
};

bool memefichier(const Identite& a, const Identite& b);

// What a file gives, and so the bound of a copy that does not stand for it.
struct Borne {
    // Its permission bits (rwx for owner, group and others)...
    mode_t mode = 0;
    // ...the group its group bits are for...
    gid_t groupe = 0;
    // ...and what every entry of its access ACL but the owner's gives (rwx,
    // 07 for a file with none): the least it gives any user but its owner.
    mode_t partage = 07;
};

struct Provenance {
    Provenance() = default;
    // Bits and group alone: a file with no ACL, of no file known.
    Provenance(mode_t bits, gid_t groupedesbits) : borne{bits, groupedesbits, 07} {}

    Borne borne;
    Identite identite;
};

// What a status must hold for provenancede: the basic fields and the birth
// time.
constexpr unsigned statutprovenance = STATX_BASIC_STATS | STATX_BTIME;

// The identity and the rights of a file from its status and what its ACL
// gives (see partageacl).
Provenance provenancede(const struct statx& statut, mode_t partage);

// The identity and the rights of the file open at the descriptor, its ACL
// weighed as for a file a game is read from (see partagelu); false when its
// status cannot be read.
bool provenanceouverte(int fd, Provenance& provenance);
