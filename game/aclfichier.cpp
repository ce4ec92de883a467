#include "game/aclfichier.h"

#include <sys/xattr.h>

#include <cerrno>
#include <cstdint>

namespace {

constexpr char attribut[] = "system.posix_acl_access";

// The attribute's layout, little-endian: a 4-byte version (2), then 8-byte
// entries: a 2-byte tag, 2-byte permissions and a 4-byte user or group.
constexpr std::uint32_t version = 2;
constexpr std::size_t entete = 4;
constexpr std::size_t entree = 8;
enum Etiquette : std::uint16_t {
    proprietaire = 0x01,
    utilisateur = 0x02,
    groupeproprietaire = 0x04,
    groupe = 0x08,
    masque = 0x10,
    autres = 0x20,
};

std::uint32_t valeur(const std::string& octets, std::size_t debut, std::size_t taille) {
    std::uint32_t v = 0;
    for (std::size_t i = taille; i-- > 0;)
        v = (v << 8) | static_cast<unsigned char>(octets[debut + i]);
    return v;
}

// A file system without ACLs answers ENOTSUP, a file without one ENODATA.
bool sansacl(int erreur) { return erreur == ENODATA || erreur == ENOTSUP; }

// The size first, then the bytes, again while the attribute changes size in
// between.
template <class Lecture>
bool lit(Lecture lecture, std::string& acl) {
    acl.clear();
    for (int essai = 0; essai < 8; ++essai) {
        const ssize_t taille = lecture(nullptr, 0);
        if (taille < 0) return sansacl(errno);
        acl.resize(static_cast<std::size_t>(taille));
        const ssize_t lus = lecture(&acl[0], acl.size());
        if (lus >= 0) {
            acl.resize(static_cast<std::size_t>(lus));
            return true;
        }
        acl.clear();
        if (errno != ERANGE) return sansacl(errno);
    }
    return false;
}

} // namespace

bool litacl(int fd, std::string& acl) {
    return lit(
        [fd](char* zone, std::size_t taille) { return ::fgetxattr(fd, attribut, zone, taille); }, acl);
}

bool litacl(const std::string& chemin, std::string& acl) {
    return lit(
        [&chemin](char* zone, std::size_t taille) {
            return ::getxattr(chemin.c_str(), attribut, zone, taille);
        },
        acl);
}

mode_t partageacl(const std::string& acl) {
    if (acl.empty()) return 07;
    if (acl.size() < entete || (acl.size() - entete) % entree != 0 || valeur(acl, 0, 4) != version)
        return 0;
    mode_t masqueacl = 07;
    mode_t sousmasque = 07;
    mode_t horsmasque = 07;
    for (std::size_t debut = entete; debut < acl.size(); debut += entree) {
        const auto droits = static_cast<mode_t>(valeur(acl, debut + 2, 2) & 07);
        switch (valeur(acl, debut, 2)) {
        case utilisateur:
        case groupeproprietaire:
        case groupe:
            sousmasque &= droits;
            break;
        case masque:
            masqueacl = droits;
            break;
        case autres:
            horsmasque &= droits;
            break;
        case proprietaire:
            break;
        default:
            return 0;
        }
    }
    return (sousmasque & masqueacl) & horsmasque;
}

mode_t partagelu(int fd) {
    std::string acl;
    return litacl(fd, acl) ? partageacl(acl) : 0;
}

bool partageremplace(const std::string& chemin, std::string& acl, mode_t& partage) {
    if (!litacl(chemin, acl)) return false;
    partage = partageacl(acl);
    return true;
}

// Only a file that has an ACL loses it: a file system that keeps none may
// refuse the removal all the same.
bool poseacl(int fd, const std::string& acl, bool& posee) {
    posee = false;
    if (acl.empty()) {
        if (::fgetxattr(fd, attribut, nullptr, 0) < 0 && sansacl(errno)) return true;
        return ::fremovexattr(fd, attribut) == 0 || sansacl(errno);
    }
    if (::fsetxattr(fd, attribut, acl.data(), acl.size(), 0) == 0) {
        posee = true;
        return true;
    }
    return errno == ENOTSUP;
}
