#include "game/droitsfichier.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "game/aclfichier.h"
#include "game/entreenom.h"

namespace {

mode_t masque() {
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

void borne(Heritage& h, const Borne& fichier) {
    h.bornes[h.nbbornes] = fichier;
    h.bornes[h.nbbornes].mode &= 0777;
    ++h.nbbornes;
}

// Whose copy it is. Of this user's own file at the name, or of one a link
// there leads to, and of anyone's file standing at the name itself, the
// group is kept where this user may set it. Root, who may give a file to
// anyone, keeps the owner of a file at the name too, but only where the copy
// goes back to the game's own owner: that file is the game's own, or has its
// owner, or the game came from no file; a file that someone else put in its
// place keeps root's copy root's own. A link to someone else's file, which
// anyone may have planted, gives a file of this user's own.
void acquilacopie(const EntreeNom& ici, const std::optional<Provenance>& source, bool sienne,
                  Heritage& h) {
    const uid_t moi = ::geteuid();
    const uid_t proprietaire = ici.provenance.identite.proprietaire;
    if (ici.lien && proprietaire != moi) return;
    const bool alapartie = !source || sienne || proprietaire == source->identite.proprietaire;
    if (moi == 0 && !ici.lien && !alapartie) return;
    h.groupe = ici.provenance.borne.groupe;
    if (moi == 0 && !ici.lien) h.proprietaire = proprietaire;
}

// Which files bound it, and so its bits, never a setuid, setgid or sticky
// bit (a user's file that root saves must not run with root's rights). The
// regular file at the name, or the one a link there leads to, gives its bits;
// a link to someone else's file gives 0666 less the umask, and no bit that
// the file it leads to lacks: a link to a private file in a private
// directory must not hand out a readable copy. An entry that is no file (a
// pipe, a dangling link) gives way to a new file of 0666 less the umask; a
// directory makes the rename fail. On top of that, the game's own file
// bounds the copy whatever stands at the name now, unless it is that very
// file: then its rights as they are now hold alone.
void bornescopie(const EntreeNom& ici, const std::optional<Provenance>& source, bool sienne,
                 Heritage& h) {
    if (ici.genre == EntreeNom::fichier) {
        h.regle = true;
        h.mode = ici.provenance.borne.mode;
        if (ici.lien && ici.provenance.identite.proprietaire != ::geteuid())
            h.mode &= 0666 & ~masque();
        borne(h, ici.provenance.borne);
    } else {
        h.mode = 0666 & ~masque();
    }
    if (source && !sienne) {
        h.regle = true;
        h.mode &= source->borne.mode;
        borne(h, source->borne);
    }
}

// The ACL. A copy that stands for the file at the name with that file's own
// rights (its group given, no other file bounding it: the game came from
// that very file, or from none) takes that file's ACL as it is; any other
// copy whose rights are given here has none.
void aclcopie(const EntreeNom& ici, const std::optional<Provenance>& source, bool sienne,
              Heritage& h) {
    h.propres = h.groupe != Heritage::aucungroupe && (!source || sienne);
    if (h.propres) h.acl = ici.acl;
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

// The owner and the group, changed only where they differ from the
// creation's, so that a file system that cannot change them costs nothing
// where nothing needs it. Root that keeps an owner and cannot give it saves
// nothing: the copy would take the game away from its owner. A group that
// cannot be given is not: the copy stays in the creation's.
bool donneproprietaire(int fd, const Heritage& h, struct stat& cree) {
    const bool proprietaire = h.proprietaire != Heritage::aucunproprietaire && h.proprietaire != cree.st_uid;
    const bool groupe = h.groupe != Heritage::aucungroupe && h.groupe != cree.st_gid;
    if (!proprietaire && !groupe) return true;
    if (::fchown(fd, proprietaire ? h.proprietaire : Heritage::aucunproprietaire,
                 groupe ? h.groupe : Heritage::aucungroupe) != 0)
        return !proprietaire;
    if (proprietaire) cree.st_uid = h.proprietaire;
    if (groupe) cree.st_gid = h.groupe;
    return true;
}

} // namespace

bool heritage(const std::string& cible, const std::optional<Provenance>& source, Heritage& h) {
    EntreeNom ici;
    if (!regardenom(cible, ici)) return false;
    const bool sienne = source && ici.genre == EntreeNom::fichier &&
                        memefichier(source->identite, ici.provenance.identite);
    bornescopie(ici, source, sienne, h);
    if (ici.genre == EntreeNom::fichier) {
        acquilacopie(ici, source, sienne, h);
        aclcopie(ici, source, sienne, h);
    }
    return true;
}

// The owner and the group first, the mode last: a change of owner could
// clear bits set before it. Each file that bounds the new one and whose group
// is not the new file's (this user is no member of it, a link to someone
// else's file gave none, or the text came from a file of another group)
// holds the new file's group and others as sansautregroupe says. A copy that
// has its file's own rights takes that file's ACL; any other has none (not
// even one its directory handed down, which could let in whom the game's
// file kept out), nor does one whose file system holds no ACL: each gives no
// one more than any bounding file's ACL gave all.
bool appliqueheritage(int fd, const Heritage& h) {
    if (!h.regle) return true;
    struct stat cree {};
    if (::fstat(fd, &cree) != 0 || !donneproprietaire(fd, h, cree)) return false;
    const bool groupedonne = h.groupe != Heritage::aucungroupe && h.groupe == cree.st_gid;
    bool posee = false;
    if (!poseacl(fd, h.propres && groupedonne ? h.acl : std::string(), posee)) return false;
    const bool propres = h.propres && groupedonne && (posee || h.acl.empty());
    mode_t mode = h.mode;
    for (int i = 0; i < h.nbbornes; ++i) {
        if (h.bornes[i].groupe != cree.st_gid) mode = sansautregroupe(mode, h.bornes[i].mode);
        if (!propres) mode = sousacl(mode, h.bornes[i].partage);
    }
    return ::fchmod(fd, mode) == 0;
}
