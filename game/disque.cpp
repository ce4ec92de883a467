#include "game/disque.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ios>
#include <system_error>

namespace {

// ---- the new file that a write has created and not yet renamed ----

// Read by the signal handler, hence plain storage: the path of the file and
// whether it exists now. Both are only changed with the ending signals
// blocked, so the handler never sees one without the other.
char temporaire[512];
volatile std::sig_atomic_t temporaireouvert = 0;

const int signauxfin[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int nbsignaux = sizeof signauxfin / sizeof signauxfin[0];
struct sigaction anciennes[nbsignaux];

void ensemblefin(sigset_t& ensemble) {
    sigemptyset(&ensemble);
    for (int s : signauxfin) sigaddset(&ensemble, s);
}

// Removes the new file, gives the signal back the action it had before the
// write, and sends it again: once this handler returns, the program ends (or
// goes on) exactly as it would have without it.
void surfin(int signal) {
    const int erreur = errno;
    if (temporaireouvert) {
        ::unlink(temporaire);
        temporaireouvert = 0;
    }
    for (int i = 0; i < nbsignaux; ++i)
        if (signauxfin[i] == signal) ::sigaction(signal, &anciennes[i], nullptr);
    ::raise(signal);
    errno = erreur;
}

// The handler is in place for the whole of one write. A signal that was
// ignored stays ignored: a run started under nohup keeps saving.
class GardeSignaux {
public:
    GardeSignaux() {
        struct sigaction action {};
        action.sa_handler = surfin;
        ensemblefin(action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int i = 0; i < nbsignaux; ++i) {
            installe_[i] = false;
            if (::sigaction(signauxfin[i], nullptr, &anciennes[i]) != 0) continue;
            const bool ignore =
                !(anciennes[i].sa_flags & SA_SIGINFO) && anciennes[i].sa_handler == SIG_IGN;
            if (!ignore) installe_[i] = ::sigaction(signauxfin[i], &action, nullptr) == 0;
        }
    }
    ~GardeSignaux() {
        for (int i = 0; i < nbsignaux; ++i)
            if (installe_[i]) ::sigaction(signauxfin[i], &anciennes[i], nullptr);
    }
    GardeSignaux(const GardeSignaux&) = delete;
    GardeSignaux& operator=(const GardeSignaux&) = delete;

private:
    bool installe_[nbsignaux];
};

// Holds the ending signals back for the few calls that create, rename or
// remove the new file, so that its path and its existence change together.
class SignauxRetenus {
public:
    SignauxRetenus() {
        sigset_t ensemble;
        ensemblefin(ensemble);
        ::sigprocmask(SIG_BLOCK, &ensemble, &ancien_);
    }
    ~SignauxRetenus() { ::sigprocmask(SIG_SETMASK, &ancien_, nullptr); }
    SignauxRetenus(const SignauxRetenus&) = delete;
    SignauxRetenus& operator=(const SignauxRetenus&) = delete;

private:
    sigset_t ancien_;
};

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
bool nomtemporaire(const std::string& cible) {
    static const char signes[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const std::size_t longueur = cible.size() + 5 + 10;
    if (longueur >= sizeof temporaire) return false;
    std::memcpy(temporaire, cible.data(), cible.size());
    std::memcpy(temporaire + cible.size(), ".tmp.", 5);
    std::uint64_t hasard = hasardsysteme();
    for (std::size_t i = cible.size() + 5; i < longueur; ++i) {
        temporaire[i] = signes[hasard % 62];
        hasard /= 62;
    }
    temporaire[longueur] = '\0';
    return true;
}

// Creates the new file, never through an existing entry; -1 when it cannot.
int creetemporaire(const std::string& cible, mode_t mode) {
    for (int essai = 0; essai < 100; ++essai) {
        SignauxRetenus retenus;
        if (!nomtemporaire(cible)) return -1;
        const int fd = ::open(temporaire, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            temporaireouvert = 1;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

void supprimetemporaire() {
    SignauxRetenus retenus;
    if (temporaireouvert) ::unlink(temporaire);
    temporaireouvert = 0;
}

bool renommetemporaire(const std::string& cible) {
    SignauxRetenus retenus;
    if (::rename(temporaire, cible.c_str()) != 0) return false;
    temporaireouvert = 0;
    return true;
}

bool ecrittout(int fd, const std::string& texte) {
    const char* debut = texte.data();
    std::size_t reste = texte.size();
    while (reste > 0) {
        const ssize_t ecrits = ::write(fd, debut, reste);
        if (ecrits < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        debut += ecrits;
        reste -= static_cast<std::size_t>(ecrits);
    }
    return true;
}

// The directory of the target (the program only writes in the current one)
// records the rename on disk. Best effort: the new name is in place already,
// and a directory that cannot be opened for reading can still be written.
void synchronisedossier(const std::string& cible) {
    const std::string::size_type barre = cible.rfind('/');
    const std::string dossier = barre == std::string::npos ? "." : cible.substr(0, barre + 1);
    const int fd = ::open(dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// What the new file must be like to take the target's place: false when the
// target is a file this user may not write. A link is replaced by a file
// with the mode of what it leads to; an entry that is no file (a pipe, a
// dangling link) by a new file. A directory makes the rename fail.
bool modecible(const std::string& cible, mode_t& mode, bool& garde) {
    mode = 0666;
    garde = false;
    struct stat statut {};
    if (::stat(cible.c_str(), &statut) != 0 || !S_ISREG(statut.st_mode)) return true;
    if (::access(cible.c_str(), W_OK) != 0) return false;
    mode = statut.st_mode & 07777;
    garde = true;
    return true;
}

} // namespace

bool entreeexiste(const std::string& chemin) {
    struct stat statut {};
    return ::lstat(chemin.c_str(), &statut) == 0 || errno != ENOENT;
}

bool remplacefichier(const std::string& cible, const std::string& texte) {
    mode_t mode;
    bool garde;
    if (!modecible(cible, mode, garde)) return false;
    GardeSignaux gardesignaux;
    // Created with at most the mode it will have (the umask may take some of
    // it away, never add to it), so that no one can open it in between.
    const int fd = creetemporaire(cible, garde ? (mode & 0777) : 0666);
    if (fd < 0) return false;
    bool reussi = (!garde || ::fchmod(fd, mode) == 0) && ecrittout(fd, texte) && ::fsync(fd) == 0;
    reussi = ::close(fd) == 0 && reussi;
    if (reussi) reussi = renommetemporaire(cible);
    if (!reussi) {
        supprimetemporaire();
        return false;
    }
    synchronisedossier(cible);
    return true;
}

namespace {

// The descriptor of a regular file, or -1. Opening does not wait: a named pipe
// put at the name, even between a test and the opening, is refused at once.
int ouvrereguliere(const std::string& chemin) {
    const int fd = ::open(chemin.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat statut {};
    if (fd >= 0 && (::fstat(fd, &statut) != 0 || !S_ISREG(statut.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

LectureFichier::LectureFichier(const std::string& chemin)
    : fd_(ouvrereguliere(chemin)), tampon_(fd_), flux_(&tampon_) {
    if (fd_ < 0) flux_.setstate(std::ios::failbit);
}

LectureFichier::~LectureFichier() {
    if (fd_ >= 0) ::close(fd_);
}

LectureFichier::Tampon::int_type LectureFichier::Tampon::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (fd_ < 0) return traits_type::eof();
    if (erreur_ == 0) {
        ssize_t lus;
        do {
            lus = ::read(fd_, zone_, sizeof zone_);
        } while (lus < 0 && errno == EINTR);
        if (lus == 0) return traits_type::eof();
        if (lus > 0) {
            setg(zone_, zone_, zone_ + lus);
            return traits_type::to_int_type(*gptr());
        }
        erreur_ = errno;
    }
    throw std::ios_base::failure("lecture", std::error_code(erreur_, std::generic_category()));
}
