#include "game/lecturefichier.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ios>
#include <system_error>

bool entreeexiste(const std::string& chemin) {
    struct stat statut {};
    return ::lstat(chemin.c_str(), &statut) == 0 || errno != ENOENT;
}

namespace {

bool memefichier(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Where /proc is missing: the status first, then an opening that neither
// waits nor takes a terminal, checked to have reached that same file. A pipe
// swapped in between could still be woken, which only /proc rules out.
int ouvresansproc(const std::string& chemin) {
    struct stat avant {}, apres {};
    if (::stat(chemin.c_str(), &avant) != 0 || !S_ISREG(avant.st_mode)) return -1;
    const int fd = ::open(chemin.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::fstat(fd, &apres) != 0 || !S_ISREG(apres.st_mode) || !memefichier(avant, apres)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The descriptor of a regular file, or -1. What stands at the name is known
// before anything can act on it: a path descriptor opens nothing (the writer
// that a named pipe holds is not woken, a device's driver is not called), and
// only once it has been found to be a regular file is that same file opened
// for reading, through the descriptor's entry in /proc.
int ouvrereguliere(const std::string& chemin) {
    const int repere = ::open(chemin.c_str(), O_PATH | O_CLOEXEC);
    if (repere < 0) return -1;
    struct stat statut {};
    int fd = -1;
    if (::fstat(repere, &statut) == 0 && S_ISREG(statut.st_mode)) {
        const std::string parproc = "/proc/self/fd/" + std::to_string(repere);
        fd = ::open(parproc.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) fd = ouvresansproc(chemin);
    }
    ::close(repere);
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
