#include "game/disque.h"

#include <fcntl.h>
#include <stdio.h>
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

// Every signal that can be caught and that ends the program unless it is
// handled: it terminates it, or makes it dump core. Those whose default is
// to be ignored or to stop the program cannot leave the new file behind.
const int signauxfixes[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE,  SIGUSR1,
    SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGXCPU,   SIGXFSZ, SIGVTALRM,
    SIGPROF, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// The fixed ones, then the real-time signals, whose range is only known
// when the program runs.
template <class Action>
void chaquesignalfin(Action action) {
    for (int s : signauxfixes) action(s);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) action(s);
}

// By signal number: what each signal did before the write, and whether the
// handler below stands in for it now.
struct sigaction anciennes[NSIG];
bool installes[NSIG];

void ensemblefin(sigset_t& ensemble) {
    sigemptyset(&ensemble);
    chaquesignalfin([&ensemble](int s) { sigaddset(&ensemble, s); });
}

// A fault of the program itself (a bad address, a division by zero) comes
// again as soon as the handler returns, from the same instruction, and meets
// the previous action with its own details; any other signal is sent again.
bool fautesynchrone(int signal, const siginfo_t* details) {
    return details != nullptr && details->si_code > 0 &&
           (signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL);
}

// Removes the new file, gives the signal back the action it had before the
// write, and lets it come again: once this handler returns, the program ends
// (dumping core where that is the signal's way) or goes on exactly as it
// would have without it.
void surfin(int signal, siginfo_t* details, void*) {
    const int erreur = errno;
    if (temporaireouvert) {
        ::unlink(temporaire);
        temporaireouvert = 0;
    }
    if (signal > 0 && signal < NSIG && installes[signal]) {
        ::sigaction(signal, &anciennes[signal], nullptr);
        installes[signal] = false;
    }
    if (!fautesynchrone(signal, details)) ::raise(signal);
    errno = erreur;
}

// The handler is in place for the whole of one write. A signal that was
// ignored stays ignored: a run started under nohup keeps saving, and a write
// beyond the size limit fails (and is reported) when its signal is ignored.
class GardeSignaux {
public:
    GardeSignaux() {
        struct sigaction action {};
        action.sa_sigaction = surfin;
        ensemblefin(action.sa_mask);
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        chaquesignalfin([&action](int s) {
            installes[s] = false;
            if (::sigaction(s, nullptr, &anciennes[s]) != 0) return;
            const bool ignore =
                !(anciennes[s].sa_flags & SA_SIGINFO) && anciennes[s].sa_handler == SIG_IGN;
            if (ignore) return;
            // Marked first: a signal that comes at once finds its previous
            // action ready to be given back.
            installes[s] = true;
            if (::sigaction(s, &action, nullptr) != 0) installes[s] = false;
        });
    }
    ~GardeSignaux() {
        chaquesignalfin([](int s) {
            if (installes[s]) ::sigaction(s, &anciennes[s], nullptr);
            installes[s] = false;
        });
    }
    GardeSignaux(const GardeSignaux&) = delete;
    GardeSignaux& operator=(const GardeSignaux&) = delete;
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

// Puts the new file at the target's name. A creation never takes the place
// of an entry that has appeared there since the name was found free; where
// the file system cannot rename on that condition, a second name that only
// a free name takes does the same, and the first goes.
bool renommetemporaire(const std::string& cible, Ecriture ecriture) {
    SignauxRetenus retenus;
    if (ecriture == Ecriture::remplace) {
        if (::rename(temporaire, cible.c_str()) != 0) return false;
    } else if (::renameat2(AT_FDCWD, temporaire, AT_FDCWD, cible.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
        if (::link(temporaire, cible.c_str()) != 0) return false;
        ::unlink(temporaire);
    }
    temporaireouvert = 0;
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

// What the new file takes over from the entry it replaces.
struct Heritage {
    // Permission bits set on the new file; without them it is created with
    // 0666 less the umask.
    bool garde = false;
    mode_t mode = 0;
    // Owner and group to give it where this user may; -1 leaves either as
    // the creation made it.
    uid_t proprietaire = static_cast<uid_t>(-1);
    gid_t groupe = static_cast<gid_t>(-1);
};

// False when the target is a file this user may not write. Only permission
// bits carry over: setuid, setgid and sticky bits never do, or a user's file
// that root saves would run with root's rights. They are those of the file
// at the name, or of the file a link leads to when it is this user's own: a
// link that someone else planted lends the new file nothing. The group of a
// replaced file is kept where this user may set it, and root, who may, keeps
// its owner too. An entry that is no file (a pipe, a dangling link) gives
// way to a new file; a directory makes the rename fail.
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

// Gives the new file, still empty and this user's alone, its owner, its
// group and last its mode: a change of owner could clear bits set before it.
bool appliqueheritage(int fd, const Heritage& h) {
    if (!h.garde) return true;
    if (h.groupe != static_cast<gid_t>(-1) && ::fchown(fd, h.proprietaire, h.groupe) != 0) {
        // Not a member of that group: the file keeps this user's own.
    }
    return ::fchmod(fd, h.mode) == 0;
}

} // namespace

bool entreeexiste(const std::string& chemin) {
    struct stat statut {};
    return ::lstat(chemin.c_str(), &statut) == 0 || errno != ENOENT;
}

bool remplacefichier(const std::string& cible, const std::string& texte, Ecriture ecriture) {
    Heritage h;
    if (!heritage(cible, h)) return false;
    GardeSignaux gardesignaux;
    // Created for this user alone until it has its rights, or with 0666 less
    // the umask when that is all it will have: no one else can open it in
    // between.
    const int fd = creetemporaire(cible, h.garde ? 0600 : 0666);
    if (fd < 0) return false;
    bool reussi = appliqueheritage(fd, h) && ecrittout(fd, texte) && ::fsync(fd) == 0;
    reussi = ::close(fd) == 0 && reussi;
    if (reussi) reussi = renommetemporaire(cible, ecriture);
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
