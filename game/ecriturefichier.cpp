// The write, step by step:
//   1. heritage: what the new file takes over from the entry at the name, and
//      whether that entry may be replaced at all (droitsfichier.cpp);
//   2. a new file beside it under a name drawn at random, created
//      exclusively and never through an existing entry, with the cleanup on
//      signals in place from then on (signauxecriture.cpp);
//   3. its rights, then the text, written whole and flushed to disk;
//   4. the rename over the name, which a creation makes only while the name
//      is still free;
//   5. the flush of the directory, which puts the rename on disk.
// A failure up to the rename removes the new file and answers false; the
// entry at the name is then as it was. A failed flush answers false too: the
// save is not known to be on disk, though the name now holds it.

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

// The new file of one write: its name, and whether it is there to remove.
struct Temporaire {
    std::string nom;
    bool existe = false;
};

// Creates the new file, never through an existing entry; -1 when it cannot.
int creetemporaire(const std::string& cible, mode_t mode, Temporaire& t) {
    if (cible.size() + sizeof suffixe - 1 + signestires > longueurmaxnouveau) return -1;
    for (int essai = 0; essai < 100; ++essai) {
        t.nom = nomtemporaire(cible);
        SignauxRetenus retenus;
        const int fd = ::open(t.nom.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            retiensnouveau(t.nom);
            t.existe = true;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

void supprimetemporaire(Temporaire& t) {
    SignauxRetenus retenus;
    if (t.existe) ::unlink(t.nom.c_str());
    t.existe = false;
    oublienouveau();
}

// Puts the new file at the target's name. A creation never takes the place
// of an entry that has appeared there since the name was found free; where
// the file system cannot rename on that condition, a second name that only
// a free name takes does the same, and the first goes. Should the first one
// stay, the write fails, and the first name goes on being removed: a second
// name of the game must not be left behind unknown.
bool renommetemporaire(const std::string& cible, Ecriture ecriture, Temporaire& t) {
    SignauxRetenus retenus;
    if (ecriture == Ecriture::remplace) {
        if (::rename(t.nom.c_str(), cible.c_str()) != 0) return false;
    } else if (::renameat2(AT_FDCWD, t.nom.c_str(), AT_FDCWD, cible.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
        if (::link(t.nom.c_str(), cible.c_str()) != 0) return false;
        if (::unlink(t.nom.c_str()) != 0) return false;
    }
    t.existe = false;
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

// The directory of the target (the program only writes in the current one)
// puts the rename on disk. One that this user may not open for reading (mode
// 0300, say) is flushed with its whole file system, through the new file's
// own descriptor. A file system that cannot flush a directory by itself
// (EINVAL) keeps nothing back to flush.
bool synchronisedossier(const std::string& cible, int fd) {
    const std::string::size_type barre = cible.rfind('/');
    const std::string dossier = barre == std::string::npos ? "." : cible.substr(0, barre + 1);
    const int fdossier = ::open(dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fdossier < 0) return ::syncfs(fd) == 0;
    const bool fait = ::fsync(fdossier) == 0 || errno == EINVAL;
    ::close(fdossier);
    return fait;
}

} // namespace

bool remplacefichier(const std::string& cible, const std::string& texte, Ecriture ecriture) {
    Heritage h;
    if (!heritage(cible, h)) return false;
    GardeSignaux gardesignaux;
    Temporaire t;
    const int fd = creetemporaire(cible, h.creation(), t);
    if (fd < 0) return false;
    if (!appliqueheritage(fd, h) || !ecrittout(fd, texte) || ::fsync(fd) != 0 ||
        !renommetemporaire(cible, ecriture, t)) {
        ::close(fd);
        supprimetemporaire(t);
        return false;
    }
    // The new file has its name: a failure from here on cannot bring the
    // previous one back, but the save is not on disk and is not reported done.
    const bool surdisque = synchronisedossier(cible, fd);
    return ::close(fd) == 0 && surdisque;
}
