#include "game/lecturefichier.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ios>
#include <iterator>
#include <system_error>

bool entreeexiste(const std::string& chemin) {
    struct stat statut {};
    return ::lstat(chemin.c_str(), &statut) == 0 || errno != ENOENT;
}

namespace {

bool memeinode(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The kernel's interface file systems, by the number fstatfs gives them.
// Their files call themselves regular, but none is a game: reading one can
// take what its other readers wait for (the kernel's log, a message queue's
// next message), wait for ever, or report the system's own state. Those the
// system's header does not name are written out.
constexpr std::uint32_t interfacesnoyau[] = {
    PROC_SUPER_MAGIC,
    SYSFS_MAGIC,
    DEBUGFS_MAGIC,
    TRACEFS_MAGIC,
    SECURITYFS_MAGIC,
    0x62656570, // configfs
    EFIVARFS_MAGIC,
    CGROUP_SUPER_MAGIC,
    CGROUP2_SUPER_MAGIC,
    BINFMTFS_MAGIC,
    0x19800202, // mqueue
    PSTOREFS_MAGIC,
    BPF_FS_MAGIC,
    SELINUX_MAGIC,
    SMACK_MAGIC,
    0x65735543, // fusectl
    RDTGROUP_SUPER_MAGIC,
    NSFS_MAGIC,
    0x6e667364, // nfsd
    0x67596969, // rpc_pipefs
};

// A file system that cannot be told is not trusted either.
bool surinterfacenoyau(int fd) {
    struct statfs systeme {};
    if (::fstatfs(fd, &systeme) != 0) return true;
    const auto type = static_cast<std::uint32_t>(systeme.f_type);
    return std::find(std::begin(interfacesnoyau), std::end(interfacesnoyau), type) !=
           std::end(interfacesnoyau);
}

// Every descriptor that reads is non-blocking: a read that would wait is
// then an error, never a run that hangs. That holds for whatever reports it
// would wait; a file system that does not answer (a hung FUSE server, a
// stalled network mount) reports nothing and holds the read all the same.
constexpr int lecture = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Where /proc is missing: the same name opened again, and kept only when it
// reached the very file that was checked. Something swapped in at the name
// between the check and this opening has been opened all the same (a pipe's
// waiting writer woken, a device's driver called, a kernel's file opened)
// before it is refused unread: only /proc rules that out.
int ouvresansproc(const std::string& chemin, const struct stat& verifie) {
    const int fd = ::open(chemin.c_str(), lecture);
    if (fd < 0) return -1;
    struct stat ouvert {};
    if (::fstat(fd, &ouvert) != 0 || !memeinode(verifie, ouvert)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The descriptor of a regular file, or -1. What stands at the name is known
// before anything can act on it: a path descriptor opens nothing (the writer
// that a named pipe holds is not woken, a device's driver is not called), and
// only once it has been found to be a regular file outside the kernel's
// interfaces is that same file opened for reading, through the descriptor's
// entry in /proc.
int ouvrereguliere(const std::string& chemin) {
    const int repere = ::open(chemin.c_str(), O_PATH | O_CLOEXEC);
    if (repere < 0) return -1;
    struct stat statut {};
    int fd = -1;
    if (::fstat(repere, &statut) == 0 && S_ISREG(statut.st_mode) && !surinterfacenoyau(repere)) {
        const std::string parproc = "/proc/self/fd/" + std::to_string(repere);
        fd = ::open(parproc.c_str(), lecture);
        if (fd < 0 && errno == ENOENT) fd = ouvresansproc(chemin, statut);
    }
    ::close(repere);
    return fd;
}

// The descriptor that reads, and the identity and rights of its file taken
// from it; -1 when there is none.
int ouvre(const std::string& chemin, Provenance& provenance) {
    const int fd = ouvrereguliere(chemin);
    if (fd >= 0 && !provenanceouverte(fd, provenance)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

LectureFichier::LectureFichier(const std::string& chemin)
    : fd_(ouvre(chemin, provenance_)), tampon_(fd_), flux_(&tampon_) {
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
