// The program's calls resolve to these definitions before the C library's;
// each falls through to the system call itself.

#include "appels.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>

namespace essaisjeu {

std::function<void()> pendantfsync;
int ecrituresvides = 0;
bool sansrenommageexclusif = false;
std::vector<std::pair<std::string, int>>* ouvertures = nullptr;
bool sansproc = false;
int erreurfsyncdossier = 0;
int erreursyncfs = 0;
int appelssyncfs = 0;
int suppressionsratees = 0;

} // namespace essaisjeu

extern "C" {

int open(const char* chemin, int options, ...) {
    mode_t mode = 0;
    if ((options & O_CREAT) || (options & O_TMPFILE) == O_TMPFILE) {
        va_list suite;
        va_start(suite, options);
        mode = va_arg(suite, mode_t);
        va_end(suite);
    }
    if (essaisjeu::ouvertures) essaisjeu::ouvertures->emplace_back(chemin, options);
    if (essaisjeu::sansproc && std::strncmp(chemin, "/proc/", 6) == 0) {
        errno = ENOENT;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_openat, AT_FDCWD, chemin, options, mode));
}

int fsync(int fd) {
    if (essaisjeu::pendantfsync) {
        const std::function<void()> action = essaisjeu::pendantfsync;
        essaisjeu::pendantfsync = nullptr;
        action();
    }
    struct stat etat {};
    if (essaisjeu::erreurfsyncdossier != 0 && ::fstat(fd, &etat) == 0 && S_ISDIR(etat.st_mode)) {
        errno = essaisjeu::erreurfsyncdossier;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

int syncfs(int fd) noexcept {
    ++essaisjeu::appelssyncfs;
    if (essaisjeu::erreursyncfs != 0) {
        errno = essaisjeu::erreursyncfs;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_syncfs, fd));
}

int unlink(const char* chemin) noexcept {
    if (essaisjeu::suppressionsratees > 0 && std::strstr(chemin, ".tmp.") != nullptr) {
        --essaisjeu::suppressionsratees;
        errno = EIO;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_unlinkat, AT_FDCWD, chemin, 0));
}

ssize_t write(int fd, const void* donnees, size_t taille) {
    if (essaisjeu::ecrituresvides > 0 && taille > 0) {
        --essaisjeu::ecrituresvides;
        return 0;
    }
    return ::syscall(SYS_write, fd, donnees, taille);
}

int renameat2(int dossierancien, const char* ancien, int dossiernouveau, const char* nouveau,
              unsigned int options) noexcept {
    if (essaisjeu::sansrenommageexclusif && options != 0) {
        errno = EINVAL;
        return -1;
    }
    return static_cast<int>(
        ::syscall(SYS_renameat2, dossierancien, ancien, dossiernouveau, nouveau, options));
}

} // extern "C"
