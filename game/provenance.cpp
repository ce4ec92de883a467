/*
 * Builds a Provenance, a file's rights and identity, from a statx status, and compares two
 * identities. provenanceouverte reads the status of an open descriptor, then hands it to
 * provenancede together with what partagelu gives for that descriptor. memefichier never matches
 * an identity that is not known.
 */
#include "game/provenance.h"

#include <fcntl.h>
#include <sys/sysmacros.h>

#include "game/aclfichier.h"

bool memefichier(const Identite& a, const Identite& b) {
    if (!a.connue || !b.connue) return false;
    if (a.peripherique != b.peripherique || a.inode != b.inode || a.proprietaire != b.proprietaire)
        return false;
    // Birth times are compared only when both sides have one; otherwise device, inode and owner
    // decide alone.
    return !a.naissanceconnue || !b.naissanceconnue ||
           (a.naissance == b.naissance && a.naissancens == b.naissancens);
}

Provenance provenancede(const struct statx& statut, mode_t partage) {
    Provenance p;
    // Only the nine rwx bits: the file type and the setuid, setgid and sticky bits are dropped.
    p.borne.mode = statut.stx_mode & 0777;
    p.borne.groupe = statut.stx_gid;
    p.borne.partage = partage;
    Identite& i = p.identite;
    i.peripherique = makedev(statut.stx_dev_major, statut.stx_dev_minor);
    i.inode = statut.stx_ino;
    i.proprietaire = statut.stx_uid;
    // The birth time is kept only when statx reports it in its mask; otherwise it stays 0 and
    // unknown.
    i.naissanceconnue = (statut.stx_mask & STATX_BTIME) != 0;
    if (i.naissanceconnue) {
        i.naissance = statut.stx_btime.tv_sec;
        i.naissancens = statut.stx_btime.tv_nsec;
    }
    i.connue = true;
    return p;
}

bool provenanceouverte(int fd, Provenance& provenance) {
    struct statx statut {};
    // The empty path with AT_EMPTY_PATH makes statx describe the descriptor itself, never a name.
    // On failure the provenance is left untouched.
    if (::statx(fd, "", AT_EMPTY_PATH, statutprovenance, &statut) != 0) return false;
    provenance = provenancede(statut, partagelu(fd));
    return true;
}
