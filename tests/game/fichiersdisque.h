#pragma once
// The files of the reader's and the writer's tests: a fixture in a fresh
// directory, the umask, and the entries and modes found there.

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "game/ecriturefichier.h"
#include "game/lecturefichier.h"
#include "outils.h"

namespace essaisjeu {

namespace fs = std::filesystem;

inline const std::string CIBLE = "./partie";

// Sets the umask for the life of the object.
class Masque {
public:
    explicit Masque(mode_t masque) : ancien_(::umask(masque)) {}
    ~Masque() { ::umask(ancien_); }
    Masque(const Masque&) = delete;
    Masque& operator=(const Masque&) = delete;

private:
    mode_t ancien_;
};

inline mode_t modede(const std::string& chemin) {
    struct stat etat {};
    EXPECT_EQ(::lstat(chemin.c_str(), &etat), 0) << chemin;
    return etat.st_mode & 07777;
}

inline std::set<std::string> entrees() {
    std::set<std::string> noms;
    for (const auto& e : fs::directory_iterator(".")) noms.insert(e.path().filename().string());
    return noms;
}

// The tests of the reader and the writer, each in a fresh directory; lu
// reads a file through the program's reader.
class Disque : public Repertoire {
protected:
    static std::string lu(const std::string& chemin) {
        LectureFichier fichier(chemin);
        if (!fichier.ouverte()) return "<pas ouvert>";
        std::string texte;
        std::getline(fichier.flux(), texte, '\0');
        return texte;
    }
};

} // namespace essaisjeu
