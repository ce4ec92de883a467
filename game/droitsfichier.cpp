#include "game/droitsfichier.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t masque() {
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

} // namespace

// Only permission bits carry over: setuid, setgid and sticky bits never do,
// or a user's file that root saves would run with root's rights. They are
// those of the file at the name, or of this user's own file that a link leads
// to; that file's group is kept where this user may set it, and root, who may,
// keeps the owner of a file at the name too. A link to someone else's file,
// which anyone may have planted, makes a file of this user's own, no more
// open than this user's umask allows nor than the file it leads to: a link to
// a private file in a private directory must not hand out a readable copy. An
// entry that is no file (a pipe, a dangling link) gives way to a new file; a
// directory makes the rename fail.
bool heritage(const std::string& cible, Heritage& h) {
    struct stat statut {};
    if (::lstat(cible.c_str(), &statut) != 0) return true;
    const bool lien = S_ISLNK(statut.st_mode);
    if (lien && ::stat(cible.c_str(), &statut) != 0) return true;
    if (!S_ISREG(statut.st_mode)) return true;
    if (::access(cible.c_str(), W_OK) != 0) return false;
    const uid_t moi = ::geteuid();
    h.garde = true;
    h.mode = statut.st_mode & 0777;
    h.groupesource = statut.st_gid;
    if (!lien || statut.st_uid == moi) {
        h.groupe = statut.st_gid;
        if (!lien && moi == 0) h.proprietaire = statut.st_uid;
    } else {
        h.mode &= 0666 & ~masque();
    }
    return true;
}

// The owner and the group first, the mode last: a change of owner could
// clear bits set before it. Where the file could not be given the group whose
// bits it takes (this user is no member of it, or there was none to give), it
// keeps the group it was created in, which gets no more than others do, as
// careful editors do.
bool appliqueheritage(int fd, const Heritage& h) {
    if (!h.garde) return true;
    const bool groupedonne =
        h.groupe != Heritage::aucungroupe && ::fchown(fd, h.proprietaire, h.groupe) == 0;
    struct stat cree {};
    if (!groupedonne && ::fstat(fd, &cree) != 0) return false;
    const gid_t groupe = groupedonne ? h.groupe : cree.st_gid;
    mode_t mode = h.mode;
    if (groupe != h.groupesource) mode = (mode & 0707) | ((mode & 07) << 3);
    return ::fchmod(fd, mode) == 0;
}
