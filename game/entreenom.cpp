#include "game/entreenom.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "game/aclfichier.h"

namespace {

// A path descriptor, closed with its scope.
class Repere {
public:
    explicit Repere(int fd) : fd_(fd) {}
    ~Repere() {
        if (fd_ >= 0) ::close(fd_);
    }
    Repere(const Repere&) = delete;
    Repere& operator=(const Repere&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

constexpr int repere = O_PATH | O_CLOEXEC;

// The path a link's own text leads to, as seen from the link's directory.
bool destination(int lien, const std::string& cible, std::string& chemin) {
    char texte[PATH_MAX];
    const ssize_t longueur = ::readlinkat(lien, "", texte, sizeof texte);
    if (longueur <= 0 || static_cast<std::size_t>(longueur) >= sizeof texte) return false;
    chemin.assign(texte, static_cast<std::size_t>(longueur));
    const std::string::size_type barre = cible.rfind('/');
    if (chemin[0] != '/' && barre != std::string::npos) chemin = cible.substr(0, barre + 1) + chemin;
    return true;
}

// A path that reaches that descriptor's file alone, or, without /proc, the
// name it was found at.
std::string parrepere(int fd, const std::string& nom) {
    const std::string parproc = "/proc/self/fd/" + std::to_string(fd);
    struct stat statut {};
    return ::stat(parproc.c_str(), &statut) == 0 || errno != ENOENT ? parproc : nom;
}

bool statutde(int fd, struct statx& statut) {
    return ::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, statutprovenance, &statut) == 0;
}

// The rest of the look, at the file a handle holds, or a link at the name
// leads to.
bool regardefichier(int fd, const struct statx& statut, const std::string& nom, EntreeNom& entree) {
    if (!S_ISREG(statut.stx_mode)) {
        entree.genre = EntreeNom::autre;
        return true;
    }
    entree.genre = EntreeNom::fichier;
    const std::string chemin = parrepere(fd, nom);
    mode_t partage = 0;
    if (::access(chemin.c_str(), W_OK) != 0 || !partageremplace(chemin, entree.acl, partage))
        return false;
    entree.provenance = provenancede(statut, partage);
    return true;
}

} // namespace

bool regardenom(const std::string& cible, EntreeNom& entree) {
    entree = EntreeNom{};
    const Repere nom(::open(cible.c_str(), repere | O_NOFOLLOW));
    if (nom.fd() < 0) return errno == ENOENT;
    struct statx statut {};
    if (!statutde(nom.fd(), statut)) return false;
    if (!S_ISLNK(statut.stx_mode)) return regardefichier(nom.fd(), statut, cible, entree);
    entree.lien = true;
    std::string chemin;
    if (!destination(nom.fd(), cible, chemin)) return false;
    const Repere fichier(::open(chemin.c_str(), repere));
    if (fichier.fd() < 0) {
        // A link that leads nowhere is no file.
        if (errno != ENOENT && errno != ENOTDIR && errno != ELOOP) return false;
        entree.genre = EntreeNom::autre;
        return true;
    }
    return statutde(fichier.fd(), statut) && regardefichier(fichier.fd(), statut, chemin, entree);
}
