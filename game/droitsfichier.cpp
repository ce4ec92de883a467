#include "game/droitsfichier.h"

#include <sys/stat.h>
#include <unistd.h>

// Only permission bits carry over: setuid, setgid and sticky bits never do,
// or a user's file that root saves would run with root's rights. They are
// those of the file at the name, or of the file a link leads to when it is
// this user's own: a link that someone else planted lends the new file
// nothing. The group of a replaced file is kept where this user may set it,
// and root, who may, keeps its owner too. An entry that is no file (a pipe, a
// dangling link) gives way to a new file; a directory makes the rename fail.
bool heritage(const std::string& cible, Heritage& h) {
    struct stat statut {};
    if (::lstat(cible.c_str(), &statut) != 0) return true;
    const bool lien = S_ISLNK(statut.st_mode);
    if (lien && ::stat(cible.c_str(), &statut) != 0) return true;
    if (!S_ISREG(statut.st_mode)) return true;
    if (::access(cible.c_str(), W_OK) != 0) return false;
    const uid_t moi = ::geteuid();
    if (lien) {
        h.garde = statut.st_uid == moi;
    } else {
        h.garde = true;
        h.groupe = statut.st_gid;
        if (moi == 0) h.proprietaire = statut.st_uid;
    }
    h.mode = statut.st_mode & 0777;
    return true;
}

// The owner and the group first, the mode last: a change of owner could
// clear bits set before it.
bool appliqueheritage(int fd, const Heritage& h) {
    if (!h.garde) return true;
    if (h.groupe != static_cast<gid_t>(-1) && ::fchown(fd, h.proprietaire, h.groupe) != 0) {
        // Not a member of that group: the file keeps this user's own.
    }
    return ::fchmod(fd, h.mode) == 0;
}
