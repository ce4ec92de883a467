#include "game/droitsfichier.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "game/aclfichier.h"

namespace {

mode_t masque() {
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

void borne(Heritage& h, const Provenance& fichier) {
    h.bornes[h.nbbornes] = fichier;
    h.bornes[h.nbbornes].mode &= 0777;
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

// A file whose ACL gives some user or group less than its bits say gives the
// new file's group and others no more than that least.
mode_t sousacl(mode_t mode, mode_t partage) { return mode & (0700 | partage << 3 | partage); }

} // namespace

// The bits, never a setuid, setgid or sticky bit (a user's file that root
// saves must not run with root's rights), come from the regular file at the
// name, or from the file a link there leads to. Of this user's own file, or
// of a file at the name, the group is kept where this user may set it, and
// root, who may, keeps the owner of a file at the name too, but only where
// the copy goes back to the game's own owner: that file is the one the text
// was read from, or has its owner, or the text came from no file. A file that
// someone else put in its place keeps root's copy root's own. A link to
// someone else's file, which anyone may have planted, gives a file of this
// user's own with 0666 less the umask, and no bit that the file it leads to
// lacks: a link to a private file in a private directory must not hand out a
// readable copy. An entry that is no file (a pipe, a dangling link) gives way
// to a new file of 0666 less the umask; a directory makes the rename fail. On
// top of all that, the new file has no bit that the file its text was read
// from lacked, whatever stands at the name now, unless that very file still
// stands there: then its rights as they are now hold alone.
bool heritage(const std::string& cible, const std::optional<Provenance>& source, Heritage& h) {
    struct statx statut {};
    const bool entree =
        ::statx(AT_FDCWD, cible.c_str(), AT_SYMLINK_NOFOLLOW, statutprovenance, &statut) == 0;
    const bool lien = entree && S_ISLNK(statut.stx_mode);
    const bool fichier =
        entree && (!lien || ::statx(AT_FDCWD, cible.c_str(), 0, statutprovenance, &statut) == 0) &&
        S_ISREG(statut.stx_mode);
    bool sienne = false;
    if (fichier) {
        if (::access(cible.c_str(), W_OK) != 0) return false;
        std::string acl;
        if (!litacl(cible, acl)) return false;
        Provenance ici = provenancede(statut);
        ici.partage = partageacl(acl);
        sienne = source && memefichier(source->identite, ici.identite);
        const uid_t moi = ::geteuid();
        const uid_t proprietaire = ici.identite.proprietaire;
        // Whether root, who may give the copy to anyone, gives it back to
        // the game's own owner.
        const bool alapartie = !source || sienne || proprietaire == source->identite.proprietaire;
        h.regle = true;
        h.mode = ici.mode;
        borne(h, ici);
        if (lien && proprietaire != moi) {
            h.mode &= 0666 & ~masque();
        } else if (moi != 0 || lien || alapartie) {
            h.groupe = ici.groupe;
            if (!lien && moi == 0) h.proprietaire = proprietaire;
            h.propres = !source || sienne;
            if (h.propres) h.acl = acl;
        }
    } else {
        h.mode = 0666 & ~masque();
    }
    if (source && !sienne) {
        h.regle = true;
        h.mode &= source->mode;
        borne(h, *source);
    }
    return true;
}

// The owner and the group first, the mode last: a change of owner could
// clear bits set before it. Root that keeps an owner and cannot give it saves
// nothing: the copy would take the game away from its owner. Each file that
// bounds the new one and whose group is not the new file's (this user is no
// member of it, a link to someone else's file gave none, or the text came
// from a file of another group) holds the new file's group and others as
// sansautregroupe says. A new file with its file's own rights takes that
// file's ACL; any other has none (not even one its directory handed down,
// which could let in whom the game's file kept out) and gives no one more
// than any bounding file's ACL gave all.
bool appliqueheritage(int fd, const Heritage& h) {
    if (!h.regle) return true;
    bool groupedonne = false;
    if (h.groupe != Heritage::aucungroupe) {
        groupedonne = ::fchown(fd, h.proprietaire, h.groupe) == 0;
        if (!groupedonne && h.proprietaire != Heritage::aucunproprietaire) return false;
    }
    gid_t groupe = h.groupe;
    if (!groupedonne) {
        struct stat cree {};
        if (::fstat(fd, &cree) != 0) return false;
        groupe = cree.st_gid;
    }
    const bool propres = h.propres && groupedonne;
    mode_t mode = h.mode;
    for (int i = 0; i < h.nbbornes; ++i) {
        if (h.bornes[i].groupe != groupe) mode = sansautregroupe(mode, h.bornes[i].mode);
        if (!propres) mode = sousacl(mode, h.bornes[i].partage);
    }
    return poseacl(fd, propres ? h.acl : std::string()) && ::fchmod(fd, mode) == 0;
}
