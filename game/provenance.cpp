#include "game/provenance.h"

#include <sys/sysmacros.h>

bool memefichier(const Identite& a, const Identite& b) {
    if (!a.connue || !b.connue) return false;
    if (a.peripherique != b.peripherique || a.inode != b.inode || a.proprietaire != b.proprietaire)
        return false;
    return !a.naissanceconnue || !b.naissanceconnue ||
           (a.naissance == b.naissance && a.naissancens == b.naissancens);
}

Provenance provenancede(const struct statx& statut) {
    Provenance p;
    p.mode = statut.stx_mode & 0777;
    p.groupe = statut.stx_gid;
    Identite& i = p.identite;
    i.peripherique = makedev(statut.stx_dev_major, statut.stx_dev_minor);
    i.inode = statut.stx_ino;
    i.proprietaire = statut.stx_uid;
    i.naissanceconnue = (statut.stx_mask & STATX_BTIME) != 0;
    if (i.naissanceconnue) {
        i.naissance = statut.stx_btime.tv_sec;
        i.naissancens = statut.stx_btime.tv_nsec;
    }
    i.connue = true;
    return p;
}
