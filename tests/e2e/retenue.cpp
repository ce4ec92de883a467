// Loaded into the program by the end-to-end tests of the write and of the
// reading (LD_PRELOAD), to act where a real run gives no hold on the disk.
//
// With MORVATH_RETENUE set to a path, the first fsync of a new file of the
// program's (a name with ".tmp." in it) makes the file PATH.tenue, then waits
// until PATH exists (for 30 s at most) before flushing: another run can act
// while that write is on its way to the disk.
//
// With MORVATH_ECHEC_SYNCHRO set to EIO or EINVAL, every fsync of a
// directory, and every syncfs, fails with that error, as on a disk that has
// failed (EIO) or a file system that cannot flush a directory (EINVAL).
//
// With MORVATH_JOURNAL_SYNCHRO set to a path, each fsync of a directory adds
// the line "fsync dossier" to that file, and each syncfs the line "syncfs":
// which of the two put a rename on disk shows nowhere else.
//
// With MORVATH_ECHEC_LECTURE set to NAME, or to NAME@BYTES, the reads of the
// file at NAME in the current directory (the file itself, told by its device
// and inode, so through a link too) fail with EIO once BYTES of it have been
// served, as on a disk that fails part of the way: the bytes before are
// served as they are, a read that would cross that point is cut short there.
// Without BYTES, or with 0, its first read fails. Several files are set
// apart with ':' (NAME@100:OTHER). The other files and standard input read
// as ever.
//
// With MORVATH_ECHEC_FCHOWN set to EINVAL, EPERM or ENOSYS, every fchown
// fails with that error, as in a user namespace where the owner has no
// mapping (EINVAL), for a process that lacks the right to give files away
// (EPERM), or on a file system that cannot change owners at all (ENOSYS, a
// FUSE FAT).
//
// With MORVATH_ECHEC_RETRAIT_ATTRIBUT set to EPERM (or EIO, EINVAL,
// ENOSYS), every fremovexattr and removexattr fails with that error, as on
// a FUSE FAT, which refuses to remove an attribute that it never keeps.
//
// With MORVATH_RETENUE_REGARD set to a path, a save's first look at the
// entry it is to replace makes the file PATH.tenue once that look is made,
// then waits until PATH exists (for 30 s at most) before the program goes
// on: another user can exchange what stands at the name in between. That
// look is the first open with O_PATH and O_NOFOLLOW, or, as earlier
// versions of the program looked, the first statx of a path from the
// current directory that does not follow a link; the reads use neither.
// Only the first is held.
//
// With MORVATH_SANS_NOREPLACE set, a renameat2 with RENAME_NOREPLACE fails
// with EINVAL, as on a file system that cannot rename on that condition.
// With MORVATH_ECHEC_RETRAIT set to EPERM (or EIO), the first unlink of each
// new file of the program's fails with that error; the next unlink of the
// same name goes through, as after a passing refusal.
//
// Without them, nothing changes.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool nomnouveau(const char* chemin) { return std::strstr(chemin, ".tmp.") != nullptr; }

bool fichiernouveau(int fd) {
    char lien[64];
    std::snprintf(lien, sizeof lien, "/proc/self/fd/%d", fd);
    char chemin[4096];
    const ssize_t longueur = ::readlink(lien, chemin, sizeof chemin - 1);
    if (longueur <= 0) return false;
    chemin[longueur] = '\0';
    return nomnouveau(chemin);
}

bool dossier(int fd) {
    struct stat statut {};
    return ::fstat(fd, &statut) == 0 && S_ISDIR(statut.st_mode);
}

// Makes PATH.tenue, the sign that the program is held, then waits until
// PATH exists (for 30 s at most); the program's errno is left as it was.
void tiens(const char* repere) {
    const int sauve = errno;
    const std::string tenue = std::string(repere) + ".tenue";
    const int signe = static_cast<int>(
        ::syscall(SYS_openat, AT_FDCWD, tenue.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    if (signe >= 0) ::close(signe);
    for (int i = 0; i < 3000 && ::access(repere, F_OK) != 0; ++i) ::usleep(10000);
    errno = sauve;
}

bool retenue = false;

void retiens(int fd) {
    const char* repere = std::getenv("MORVATH_RETENUE");
    if (repere == nullptr || retenue || !fichiernouveau(fd)) return;
    retenue = true;
    tiens(repere);
}

// The error a variable names, or 0 where it is not set or names none of these.
int erreurnommee(const char* variable) {
    const char* erreur = std::getenv(variable);
    if (erreur == nullptr) return 0;
    if (std::strcmp(erreur, "EIO") == 0) return EIO;
    if (std::strcmp(erreur, "EINVAL") == 0) return EINVAL;
    if (std::strcmp(erreur, "EPERM") == 0) return EPERM;
    if (std::strcmp(erreur, "ENOSYS") == 0) return ENOSYS;
    return 0;
}

bool regardretenu = false;

// Holds the first look at a name that a save makes, once it is made; the
// program's errno is left as that look set it (an entry found missing says
// so through it).
void retiensregard() {
    const char* repere = std::getenv("MORVATH_RETENUE_REGARD");
    if (repere == nullptr || regardretenu) return;
    regardretenu = true;
    tiens(repere);
}

int ouvre(const char* chemin, int options, va_list arguments) {
    // The mode comes only with a creation.
    const mode_t mode = (options & O_CREAT) || (options & O_TMPFILE) == O_TMPFILE
                            ? static_cast<mode_t>(va_arg(arguments, unsigned int))
                            : 0;
    const int fd = static_cast<int>(::syscall(SYS_openat, AT_FDCWD, chemin, options, mode));
    if ((options & O_PATH) && (options & O_NOFOLLOW)) retiensregard();
    return fd;
}

// The error a flush of a directory or of a file system is to fail with, or 0.
int echecsynchro() { return erreurnommee("MORVATH_ECHEC_SYNCHRO"); }

// The names of the new files whose first unlink has failed. Plain storage:
// the program's cleanup may unlink from a signal handler.
constexpr int nomsretenus = 64;
char retires[nomsretenus][512];
int nbretires = 0;

// Whether this unlink of a new file's name is the first, to fail; it is
// noted, so that the next one goes through.
bool premierretrait(const char* chemin) {
    for (int i = 0; i < nbretires; ++i)
        if (std::strcmp(retires[i], chemin) == 0) return false;
    if (nbretires == nomsretenus || std::strlen(chemin) >= sizeof retires[0]) return false;
    std::strcpy(retires[nbretires++], chemin);
    return true;
}

// Plain system calls, and the program's errno left as it was: the journal
// must not change what the program sees.
void note(const char* ligne) {
    const char* journal = std::getenv("MORVATH_JOURNAL_SYNCHRO");
    if (journal == nullptr) return;
    const int sauve = errno;
    const int fd = ::open(journal, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd >= 0) {
        const ssize_t ecrits = ::write(fd, ligne, std::strlen(ligne));
        static_cast<void>(ecrits);
        ::close(fd);
    }
    errno = sauve;
}

// The point past which the reads of that descriptor's file fail, or -1. No
// allocation here: the program may read from anywhere.
off_t echeclecture(int fd) {
    const char* reglage = std::getenv("MORVATH_ECHEC_LECTURE");
    if (reglage == nullptr) return -1;
    const int sauve = errno;
    struct stat lu {};
    off_t echec = -1;
    if (::fstat(fd, &lu) == 0 && S_ISREG(lu.st_mode)) {
        char reglages[4096];
        std::snprintf(reglages, sizeof reglages, "%s", reglage);
        char* reste = nullptr;
        for (char* nom = ::strtok_r(reglages, ":", &reste); nom != nullptr && echec < 0;
             nom = ::strtok_r(nullptr, ":", &reste)) {
            off_t apres = 0;
            if (char* arobase = std::strrchr(nom, '@')) {
                apres = static_cast<off_t>(std::strtoll(arobase + 1, nullptr, 10));
                *arobase = '\0';
            }
            struct stat cible {};
            if (::stat(nom, &cible) == 0 && lu.st_dev == cible.st_dev && lu.st_ino == cible.st_ino)
                echec = apres;
        }
    }
    errno = sauve;
    return echec;
}

int echoue(int erreur) {
    errno = erreur;
    return -1;
}

} // namespace

extern "C" int fsync(int fd) {
    if (dossier(fd)) {
        note("fsync dossier\n");
        if (const int erreur = echecsynchro()) return echoue(erreur);
    } else {
        retiens(fd);
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" ssize_t read(int fd, void* donnees, size_t taille) {
    const off_t apres = echeclecture(fd);
    if (apres >= 0) {
        const off_t position = ::lseek(fd, 0, SEEK_CUR);
        if (position >= apres) return echoue(EIO);
        if (position >= 0) taille = std::min(taille, static_cast<size_t>(apres - position));
    }
    return ::syscall(SYS_read, fd, donnees, taille);
}

extern "C" int syncfs(int fd) {
    note("syncfs\n");
    if (const int erreur = echecsynchro()) return echoue(erreur);
    return static_cast<int>(::syscall(SYS_syncfs, fd));
}

extern "C" int fchown(int fd, uid_t proprietaire, gid_t groupe) {
    if (const int erreur = erreurnommee("MORVATH_ECHEC_FCHOWN")) return echoue(erreur);
    return static_cast<int>(::syscall(SYS_fchown, fd, proprietaire, groupe));
}

extern "C" int fremovexattr(int fd, const char* nom) {
    if (const int erreur = erreurnommee("MORVATH_ECHEC_RETRAIT_ATTRIBUT")) return echoue(erreur);
    return static_cast<int>(::syscall(SYS_fremovexattr, fd, nom));
}

extern "C" int removexattr(const char* chemin, const char* nom) {
    if (const int erreur = erreurnommee("MORVATH_ECHEC_RETRAIT_ATTRIBUT")) return echoue(erreur);
    return static_cast<int>(::syscall(SYS_removexattr, chemin, nom));
}

extern "C" int open(const char* chemin, int options, ...) {
    va_list arguments;
    va_start(arguments, options);
    const int fd = ouvre(chemin, options, arguments);
    va_end(arguments);
    return fd;
}

extern "C" int open64(const char* chemin, int options, ...) {
    va_list arguments;
    va_start(arguments, options);
    const int fd = ouvre(chemin, options, arguments);
    va_end(arguments);
    return fd;
}

extern "C" int statx(int dossier, const char* chemin, int options, unsigned int champs,
                     struct statx* statut) {
    const int fait =
        static_cast<int>(::syscall(SYS_statx, dossier, chemin, options, champs, statut));
    if (dossier == AT_FDCWD && (options & AT_SYMLINK_NOFOLLOW) && !(options & AT_EMPTY_PATH))
        retiensregard();
    return fait;
}

extern "C" int renameat2(int dossierancien, const char* ancien, int dossiernouveau,
                         const char* nouveau, unsigned int options) {
    if ((options & RENAME_NOREPLACE) && std::getenv("MORVATH_SANS_NOREPLACE") != nullptr)
        return echoue(EINVAL);
    return static_cast<int>(
        ::syscall(SYS_renameat2, dossierancien, ancien, dossiernouveau, nouveau, options));
}

extern "C" int unlink(const char* chemin) {
    if (const int erreur = erreurnommee("MORVATH_ECHEC_RETRAIT"))
        if (nomnouveau(chemin) && premierretrait(chemin)) return echoue(erreur);
    return static_cast<int>(::syscall(SYS_unlinkat, AT_FDCWD, chemin, 0));
}
