#include "game/droitsfichier.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t masque() {
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

void borne(Heritage& h, mode_t mode, gid_t groupe) {
    h.bornes[h.nbbornes].mode = mode & 0777;
    h.bornes[h.nbbornes].groupe = groupe;
    ++h.nbbornes;
}

// A file whose group is not the new file's gave that group nothing of its
// own: the new file's group and others get at most what the file gave both
// its group and its others, and the group no more than others get. So 0664
// gives 0644, 0660 and 0604 give 0600.
mode_t sansautregroupe(mode_t mode, mode_t borne) {
    const mode_t commun = (borne >> 3) & borne & 07;
    const mode_t autres = mode & commun;
    const mode_t groupe = (mode >> 3) & autres;
    return (mode & 0700) | (groupe << 3) | autres;
}

} // namespace

// The bits, never a setuid, setgid or sticky bit (a user's file that root
// saves must not run with root's rights), come from the regular file at the
// name, or from the file a link there leads to. Of this user's own file, or
// of a file at the name, the group is kept where this user may set it, and
// root, who may, keeps the owner of a file at the name too. A link to someone
// else's file, which anyone may have planted, gives a file of this user's own
// with 0666 less the umask, and no bit that the file it leads to lacks: a
// link to a private file in a private directory must not hand out a readable
// copy. An entry that is no file (a pipe, a dangling link) gives way to a new
// file of 0666 less the umask; a directory makes the rename fail. On top of
// all that, the new file has no bit that the file its text was read from
// lacked, whatever stands at the name now.
bool heritage(const std::string& cible, const std::optional<Provenance>& source, Heritage& h) {
    struct stat statut {};
    const bool entree = ::lstat(cible.c_str(), &statut) == 0;
    const bool lien = entree && S_ISLNK(statut.st_mode);
    const bool fichier =
        entree && (!lien || ::stat(cible.c_str(), &statut) == 0) && S_ISREG(statut.st_mode);
    if (fichier) {
        if (::access(cible.c_str(), W_OK) != 0) return false;
        const uid_t moi = ::geteuid();
        h.regle = true;
        h.mode = statut.st_mode & 0777;
        borne(h, statut.st_mode, statut.st_gid);
        if (!lien || statut.st_uid == moi) {
            h.groupe = statut.st_gid;
            if (!lien && moi == 0) h.proprietaire = statut.st_uid;
        } else {
            h.mode &= 0666 & ~masque();
        }
    } else {
        h.mode = 0666 & ~masque();
    }
    if (source) {
        h.regle = true;
        h.mode &= source->mode;
        borne(h, source->mode, source->groupe);
    }
    return true;
}

// The owner and the group first, the mode last: a change of owner could
// clear bits set before it. Each file that bounds the new one and whose group
// is not the new file's (this user is no member of it, a link to someone
// else's file gave none, or the text came from a file of another group)
// holds the new file's group and others as sansautregroupe says.
bool appliqueheritage(int fd, const Heritage& h) {
    if (!h.regle) return true;
    const bool groupedonne =
        h.groupe != Heritage::aucungroupe && ::fchown(fd, h.proprietaire, h.groupe) == 0;
    gid_t groupe = h.groupe;
    if (!groupedonne) {
        struct stat cree {};
        if (::fstat(fd, &cree) != 0) return false;
        groupe = cree.st_gid;
    }
    mode_t mode = h.mode;
    for (int i = 0; i < h.nbbornes; ++i)
        if (h.bornes[i].groupe != groupe) mode = sansautregroupe(mode, h.bornes[i].mode);
    return ::fchmod(fd, mode) == 0;
}
