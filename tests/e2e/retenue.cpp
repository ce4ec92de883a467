// Loaded into the program by the race test (LD_PRELOAD): holds one write
// back, so that another run can act while it is on its way to the disk.
//
// With MORVATH_RETENUE set to a path, the first fsync of a new file of the
// program's (a name with ".tmp." in it) makes the file PATH.tenue, then waits
// until PATH exists (for 30 s at most) before flushing. Without it, or for
// any other fsync, nothing changes.

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool fichiernouveau(int fd) {
    char lien[64];
    std::snprintf(lien, sizeof lien, "/proc/self/fd/%d", fd);
    char chemin[4096];
    const ssize_t longueur = ::readlink(lien, chemin, sizeof chemin - 1);
    if (longueur <= 0) return false;
    chemin[longueur] = '\0';
    return std::strstr(chemin, ".tmp.") != nullptr;
}

bool retenue = false;

} // namespace

extern "C" int fsync(int fd) {
    const char* repere = std::getenv("MORVATH_RETENUE");
    if (repere != nullptr && !retenue && fichiernouveau(fd)) {
        retenue = true;
        const std::string tenue = std::string(repere) + ".tenue";
        const int signe = ::open(tenue.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (signe >= 0) ::close(signe);
        for (int i = 0; i < 3000 && ::access(repere, F_OK) != 0; ++i) ::usleep(10000);
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}
