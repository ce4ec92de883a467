// The program's calls resolve to these definitions before the C library's;
// each falls through to the system call itself.

#include "appels.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>

namespace essaisjeu {

// Every setting starts at the value that AppelsNormaux's destructor restores, so while none is
// changed each call below goes straight to the system call.
std::function<void()> pendantfsync;
int ecrituresvides = 0;
bool sansrenommageexclusif = false;
std::vector<std::pair<std::string, int>>* ouvertures = nullptr;
bool sansproc = false;
int erreurfsyncdossier = 0;
int erreursyncfs = 0;
int appelssyncfs = 0;
int suppressionsratees = 0;
std::string lectureratee;
int erreurlecture = EIO;
off_t octetsavantechec = 0;
int lecturesratees = 0;
int fermeturesratees = 0;
int erreurfchown = 0;
std::string statutvise;
int erreurstatut = 0;
std::function<void()> apresstatut;
std::string aclratee;
int erreuracl = EIO;
int erreurfremovexattr = 0;
int erreurfsetxattr = 0;

} // namespace essaisjeu

namespace {

// The descriptor reads the file that the setting names.
bool liscible(int fd) {
    // An empty name never reaches stat, so a read with no target set costs no extra system call.
    if (essaisjeu::lectureratee.empty()) return false;
    struct stat lu {}, cible {};
    // The descriptor's device and inode are compared with those of the file that the name leads to
    // at this moment, so a link to it also matches, while a pipe or terminal fails S_ISREG first.
    return ::fstat(fd, &lu) == 0 && S_ISREG(lu.st_mode) &&
           ::stat(essaisjeu::lectureratee.c_str(), &cible) == 0 && lu.st_dev == cible.st_dev &&
           lu.st_ino == cible.st_ino;
}

// The descriptor writes a regular file: the writer's new file, before its
// rename or after it.
bool ecritregulier(int fd) {
    // The access mode must be exactly O_WRONLY, so a read-write descriptor, or a write-only
    // descriptor on a pipe or directory, closes normally.
    struct stat etat {};
    return (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_WRONLY && ::fstat(fd, &etat) == 0 &&
           S_ISREG(etat.st_mode);
}

// The file at the name that a setting names, as its device and inode.
bool estfichier(const std::string& nom, dev_t peripherique, ino_t inode) {
    struct stat vise {};
    return !nom.empty() && ::stat(nom.c_str(), &vise) == 0 && vise.st_dev == peripherique &&
           vise.st_ino == inode;
}

// A read of the access ACL of the file that the setting names, with that
// file's status: one to fail.
bool aclrefusee(const char* attribut, bool statutlu, const struct stat& fichier) {
    // The name is looked up last, only for a read of the access ACL whose own file status was
    // read.
    return attribut != nullptr && std::strcmp(attribut, "system.posix_acl_access") == 0 &&
           statutlu && estfichier(essaisjeu::aclratee, fichier.st_dev, fichier.st_ino);
}

} // namespace

extern "C" {

// The mode is fetched from the variadic arguments only for O_CREAT or O_TMPFILE; O_TMPFILE is
// compared whole because its value includes the O_DIRECTORY bit.
int open(const char* chemin, int options, ...) {
    mode_t mode = 0;
    if ((options & O_CREAT) || (options & O_TMPFILE) == O_TMPFILE) {
        va_list suite;
        va_start(suite, options);
        mode = va_arg(suite, mode_t);
        va_end(suite);
    }
    // The open is recorded before the /proc check, so a refused open still appears in the list.
    if (essaisjeu::ouvertures) essaisjeu::ouvertures->emplace_back(chemin, options);
    // Only absolute paths with the "/proc/" prefix are refused.
    if (essaisjeu::sansproc && std::strncmp(chemin, "/proc/", 6) == 0) {
        errno = ENOENT;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_openat, AT_FDCWD, chemin, options, mode));
}

int fsync(int fd) {
    if (essaisjeu::pendantfsync) {
        // The action is copied and the setting cleared before it runs, so it runs once even if it
        // calls fsync itself, and it may install the next action.
        const std::function<void()> action = essaisjeu::pendantfsync;
        essaisjeu::pendantfsync = nullptr;
        action();
    }
    struct stat etat {};
    // Checked after the action, on what the descriptor is at that point.
    if (essaisjeu::erreurfsyncdossier != 0 && ::fstat(fd, &etat) == 0 && S_ISDIR(etat.st_mode)) {
        errno = essaisjeu::erreurfsyncdossier;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

int syncfs(int fd) noexcept {
    // Counted before the error check, so failed calls count too.
    ++essaisjeu::appelssyncfs;
    if (essaisjeu::erreursyncfs != 0) {
        errno = essaisjeu::erreursyncfs;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_syncfs, fd));
}

int unlink(const char* chemin) noexcept {
    // Each refusal uses up one: with 2, the first two matching removals fail and the third goes
    // through; other names never use one up.
    if (essaisjeu::suppressionsratees > 0 && std::strstr(chemin, ".tmp.") != nullptr) {
        --essaisjeu::suppressionsratees;
        errno = EIO;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_unlinkat, AT_FDCWD, chemin, 0));
}

ssize_t read(int fd, void* donnees, size_t taille) {
    if (liscible(fd)) {
        const off_t position = ::lseek(fd, 0, SEEK_CUR);
        // With octetsavantechec 100 and the offset at 60, a 4096-byte read is cut to 40 bytes; the
        // next read starts at 100 and fails.
        if (position >= essaisjeu::octetsavantechec) {
            // Past a thousand failures the read returns 0 without counting, which the reader takes
            // for end of file.
            if (essaisjeu::lecturesratees >= 1000) return 0;
            ++essaisjeu::lecturesratees;
            errno = essaisjeu::erreurlecture;
            return -1;
        }
        if (position >= 0)
            taille = std::min(taille, static_cast<size_t>(essaisjeu::octetsavantechec - position));
    }
    return ::syscall(SYS_read, fd, donnees, taille);
}

int close(int fd) {
    // The check comes before the close because fcntl and fstat need the descriptor still open.
    const bool rate = essaisjeu::fermeturesratees > 0 && ecritregulier(fd);
    const int fait = static_cast<int>(::syscall(SYS_close, fd));
    // The descriptor is closed either way; EIO is reported, and one is used up, only when the real
    // close succeeded.
    if (rate && fait == 0) {
        --essaisjeu::fermeturesratees;
        errno = EIO;
        return -1;
    }
    return fait;
}

ssize_t write(int fd, const void* donnees, size_t taille) {
    // Zero-length writes go through and use none up.
    if (essaisjeu::ecrituresvides > 0 && taille > 0) {
        --essaisjeu::ecrituresvides;
        return 0;
    }
    return ::syscall(SYS_write, fd, donnees, taille);
}

int fchown(int fd, uid_t proprietaire, gid_t groupe) noexcept {
    if (essaisjeu::erreurfchown != 0) {
        errno = essaisjeu::erreurfchown;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_fchown, fd, proprietaire, groupe));
}

int statx(int dossier, const char* __restrict chemin, int options, unsigned int masque,
          struct statx* __restrict statut) noexcept {
    // The real call runs first, so the device and inode come from its result, whichever way the
    // file was named.
    const int fait = static_cast<int>(::syscall(SYS_statx, dossier, chemin, options, masque, statut));
    if (fait != 0 || essaisjeu::statutvise.empty() ||
        !estfichier(essaisjeu::statutvise, makedev(statut->stx_dev_major, statut->stx_dev_minor),
                    statut->stx_ino))
        return fait;
    // The action runs even when erreurstatut is 0; on failure the caller's buffer is already
    // filled in.
    if (essaisjeu::apresstatut) {
        const std::function<void()> action = essaisjeu::apresstatut;
        essaisjeu::apresstatut = nullptr;
        action();
    }
    if (essaisjeu::erreurstatut != 0) {
        errno = essaisjeu::erreurstatut;
        return -1;
    }
    return fait;
}

ssize_t getxattr(const char* chemin, const char* attribut, void* valeur, size_t taille) noexcept {
    struct stat fichier {};
    // stat follows links, so a path through a link to the target matches; if stat fails, the read
    // goes through.
    if (!essaisjeu::aclratee.empty() && aclrefusee(attribut, ::stat(chemin, &fichier) == 0, fichier)) {
        errno = essaisjeu::erreuracl;
        return -1;
    }
    return ::syscall(SYS_getxattr, chemin, attribut, valeur, taille);
}

ssize_t fgetxattr(int fd, const char* attribut, void* valeur, size_t taille) noexcept {
    struct stat fichier {};
    if (!essaisjeu::aclratee.empty() && aclrefusee(attribut, ::fstat(fd, &fichier) == 0, fichier)) {
        errno = essaisjeu::erreuracl;
        return -1;
    }
    return ::syscall(SYS_fgetxattr, fd, attribut, valeur, taille);
}

int fremovexattr(int fd, const char* attribut) noexcept {
    if (essaisjeu::erreurfremovexattr != 0) {
        errno = essaisjeu::erreurfremovexattr;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_fremovexattr, fd, attribut));
}

int fsetxattr(int fd, const char* attribut, const void* valeur, size_t taille, int options) noexcept {
    if (essaisjeu::erreurfsetxattr != 0) {
        errno = essaisjeu::erreurfsetxattr;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_fsetxattr, fd, attribut, valeur, taille, options));
}

int renameat2(int dossierancien, const char* ancien, int dossiernouveau, const char* nouveau,
              unsigned int options) noexcept {
    // Any nonzero flag is refused; a plain rename, with flags 0, passes through.
    if (essaisjeu::sansrenommageexclusif && options != 0) {
        errno = EINVAL;
        return -1;
    }
    return static_cast<int>(
        ::syscall(SYS_renameat2, dossierancien, ancien, dossiernouveau, nouveau, options));
}

} // extern "C"
