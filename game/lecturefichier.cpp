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
