// The write, step by step:
//   1. heritage: what the new file takes over from the entry at the name,
//      looked at once (entreenom.cpp), and from the game's own file, and
//      whether that entry may be replaced at all (droitsfichier.cpp);
//   2. a new file beside it under a name drawn at random, created
//      exclusively and never through an existing entry, with the cleanup on
//      signals in place from then on (signauxecriture.cpp);
//   3. its rights (owner and group, access ACL, bits), then the text,
//      written whole and flushed to disk, and for a save the identity and
//      rights the new file now has; where the directory can be opened, the
//      new file is closed;
//   4. the rename over the name, which a creation makes only while the name
//      is still free (where the file system cannot, a second link, after
//      which the first name is removed, or left to the cleanup);
//   5. the flush of the directory, which puts the rename on disk (or of the
//      whole file system through the new file, which is closed last).
// A failure up to the rename removes the new file and answers false; the
// entry at the name is then as it was. A failed flush (or, in the second
// way, a failed close) answers false too: the save is not known to be on
// disk, though the name now holds it, whole.

#include "game/ecriturefichier.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "game/droitsfichier.h"
#include "game/signauxecriture.h"

namespace {

// ---- names no other run uses ----

std::uint64_t hasardsysteme() {
    std::uint64_t valeur = 0;
    if (::getrandom(&valeur, sizeof valeur, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof valeur))
        return valeur;
    // No system randomness yet: the process, the instant and a count still
    // differ between two runs and between two tries.
    static std::uint64_t compte = 0;
    struct timespec t {};
    ::clock_gettime(CLOCK_REALTIME, &t);
    valeur = (static_cast<std::uint64_t>(::getpid()) << 40) ^ (static_cast<std::uint64_t>(t.tv_sec) << 20) ^
             static_cast<std::uint64_t>(t.tv_nsec) ^ (++compte * 0x9E3779B97F4A7C15ull);
    valeur ^= valeur >> 31;
    return valeur * 0xBF58476D1CE4E5B9ull;
}

// The target's path, ".tmp." and ten letters or digits drawn at random.
constexpr char suffixe[] = ".tmp.";
constexpr std::size_t signestires = 10;

std::string nomtemporaire(const std::string& cible) {
    static const char signes[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string nom = cible + suffixe;
    std::uint64_t hasard = hasardsysteme();
    for (std::size_t i = 0; i < signestires; ++i) {
        nom += signes[hasard % 62];
        hasard /= 62;
    }
    return nom;
}

// Creates the new file, never through an existing entry; -1 when it cannot.
// From then on the cleanup knows it, until it is renamed or removed.
int creetemporaire(const std::string& cible, mode_t mode, std::string& nom) {
    if (cible.size() + sizeof suffixe - 1 + signestires > longueurmaxnouveau) return -1;
    for (int essai = 0; essai < 100; ++essai) {
        nom = nomtemporaire(cible);
        SignauxRetenus retenus;
        const int fd = ::open(nom.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            if (retiensnouveau(nom)) return fd;
            ::unlink(nom.c_str());
            ::close(fd);
            return -1;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

// Puts the new file at the target's name. A creation never takes the place
// of an entry that has appeared there since the name was found free; where
// the file system cannot rename on that condition, a second name that only
// a free name takes does the same, and the first goes. Once that second name
// is made, the file is at the target's name, whole: should the first name
// stay, the cleanup goes on knowing it until it is removed (a second name of
// the game must not be left behind unknown), but the creation is made.
bool renommetemporaire(const std::string& cible, Ecriture ecriture, const std::string& nom) {
    SignauxRetenus retenus;
    if (ecriture == Ecriture::remplace) {
        if (::rename(nom.c_str(), cible.c_str()) != 0) return false;
    } else if (::renameat2(AT_FDCWD, nom.c_str(), AT_FDCWD, cible.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
        if (::link(nom.c_str(), cible.c_str()) != 0) return false;
        if (::unlink(nom.c_str()) != 0) return true;
    }
    oublienouveau();
    return true;
}

bool ecrittout(int fd, const std::string& texte) {
    const char* debut = texte.data();
    std::size_t reste = texte.size();
    while (reste > 0) {
        const ssize_t ecrits = ::write(fd, debut, reste);
        if (ecrits < 0 && errno == EINTR) continue;
        // Nothing written and no error: trying again could go on for ever.
        if (ecrits <= 0) return false;
        debut += ecrits;
        reste -= static_cast<std::size_t>(ecrits);
    }
    return true;
}

// The directory of the target (the program only writes in the current one),
// opened to put the rename on disk; -1 when this user may not open it for
// reading (mode 0300, say).
int ouvredossier(const std::string& cible) {
    const std::string::size_type barre = cible.rfind('/');
    const std::string dossier = barre == std::string::npos ? "." : cible.substr(0, barre + 1);
    return ::open(dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Puts the rename on disk, through the directory, or where it could not be
// opened, through the whole file system of the new file, which is then
// closed. A file system that cannot flush a directory by itself (EINVAL)
// keeps nothing back to flush.
bool synchronise(int fdossier, int fd) {
    if (fdossier < 0) {
        const bool fait = ::syncfs(fd) == 0;
        return ::close(fd) == 0 && fait;
    }
    const bool fait = ::fsync(fdossier) == 0 || errno == EINVAL;
    ::close(fdossier);
    return fait;
}

void ferme(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

} // namespace

bool remplacefichier(const std::string& cible, const std::string& texte, Ecriture ecriture,
                     const std::optional<Provenance>& source, Provenance* copie) {
    Heritage h;
    if (!heritage(cible, source, h)) return false;
    GardeSignaux gardesignaux;
    // What an earlier write could not remove goes first: the cleanup keeps
    // one new file at a time.
    if (!retirenouveau()) return false;
    std::string nom;
    int fd = creetemporaire(cible, h.creation(), nom);
    if (fd < 0) return false;
    bool pret = appliqueheritage(fd, h) && ecrittout(fd, texte) && ::fsync(fd) == 0;
    Provenance nouveau;
    if (pret && copie) pret = provenanceouverte(fd, nouveau);
    // The directory is opened before the rename: where it can be, the new
    // file is closed first, so that a close that fails still leaves the
    // previous file in place.
    int fdossier = -1;
    if (pret) {
        fdossier = ouvredossier(cible);
        if (fdossier >= 0) {
            pret = ::close(fd) == 0;
            fd = -1;
        }
    }
    if (!pret || !renommetemporaire(cible, ecriture, nom)) {
        ferme(fd);
        ferme(fdossier);
        retirenouveau();
        return false;
    }
    // The new file has its name: a failure from here on cannot bring the
    // previous one back, but the save is not known to be on disk and is not
    // reported done.
    if (copie) *copie = nouveau;
    return synchronise(fdossier, fd);
}
