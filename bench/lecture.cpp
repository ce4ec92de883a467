#include "bench/lecture.h"

#include <cstdint>
#include <fstream>
#include <limits>

namespace {

class Lecteur {
public:
    explicit Lecteur(std::istream& flux) : flux_(flux) {}

    // The next value, which must be an integer within [min, max].
    bool valeur(const char* nom, int64_t min, int64_t max, int64_t& v, std::string& erreur) {
        ++numero_;
        if (!(flux_ >> v)) {
            erreur = "value " + std::to_string(numero_) + " (" + nom + "): missing or not a number";
            return false;
        }
        if (v < min || v > max) {
            erreur = "value " + std::to_string(numero_) + " (" + nom + "): " + std::to_string(v) +
                     " is out of range";
            return false;
        }
        return true;
    }

private:
    std::istream& flux_;
    int numero_ = 0;
};

const int64_t int32min = std::numeric_limits<int32_t>::min();
const int64_t int32max = std::numeric_limits<int32_t>::max();

} // namespace

bool lispartie(const std::string& chemin, PositionSauvee& position, std::string& erreur) {
    std::ifstream flux(chemin);
    if (!flux) {
        erreur = chemin + ": cannot be opened";
        return false;
    }
    Lecteur lecteur(flux);
    int64_t v = 0;
    auto lis = [&](const char* nom, int64_t min, int64_t max) {
        if (lecteur.valeur(nom, min, max, v, erreur)) return true;
        erreur = chemin + ": " + erreur;
        return false;
    };

    if (!lis("count", 0, 32)) return false;
    const int64_t n = v;
    position.pieces.clear();
    for (int64_t i = 0; i < n; ++i) {
        Piece p;
        if (!lis("type", PION, ROI)) return false;
        p.type = static_cast<int32_t>(v);
        if (!lis("couleur", int32min, int32max)) return false;
        p.couleur = v != 0;
        if (!lis("prise", int32min, int32max)) return false;
        p.prise = v != 0;
        if (!lis("derniertour", int32min, int32max)) return false;
        p.derniertour = static_cast<int32_t>(v);
        if (!lis("colonne", 1, 8)) return false;
        p.position.colonne = static_cast<int32_t>(v);
        if (!lis("rangee", 1, 8)) return false;
        p.position.rangee = static_cast<int32_t>(v);
        position.pieces.push_back(p);
    }

    Partie& etat = position.partie;
    if (!lis("verbosite", int32min, int32max)) return false;
    etat.verbosite = static_cast<int32_t>(v);
    if (!lis("profondeur", int32min, int32max)) return false;
    etat.profondeur = static_cast<int32_t>(v);
    if (!lis("humain", int32min, int32max)) return false;
    etat.humain = v != 0;
    if (!lis("trait", int32min, int32max)) return false;
    etat.trait = v != 0;
    if (!lis("roqueblancs", int32min, int32max)) return false;
    etat.roqueblancs = static_cast<int32_t>(v);
    if (!lis("roquenoirs", int32min, int32max)) return false;
    etat.roquenoirs = static_cast<int32_t>(v);
    if (!lis("tour", int32min, int32max)) return false;

    // The move number as the game would have it when the side to move starts
    // its half-move: loading takes one off when the human plays white (a game
    // saved during white's move T comes back as T - 1), then the game loop
    // adds one before every white half-move. For a file saved by the program
    // during the human's half-move, that is the number the file holds.
    int64_t tour = v;
    if (tour != 0 && etat.humain) tour -= 1;
    if (etat.trait) tour += 1;
    if (tour < int32min || tour > int32max) {
        erreur = chemin + ": tour " + std::to_string(v) + " is out of range";
        return false;
    }
    etat.tour = static_cast<int32_t>(tour);

    std::string reste;
    if (flux >> reste) {
        erreur = chemin + ": unexpected text after the game state: " + reste;
        return false;
    }
    return true;
}
