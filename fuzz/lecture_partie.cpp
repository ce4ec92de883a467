// Fuzz target: the saved-game reader on any bytes, then the game's first use
// of what it read. A hand-edited or damaged file can hold anything; the
// program must read it without a fault or a runaway allocation, write it back
// in a form that reads the same, and go on playing from it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "commun.h"
#include "game/affichage.h"
#include "game/fichiers.h"
#include "game/jeu.h"
#include "game/profondeurmax.h"
#include "position/entiers.h"
#include "position/etat.h"

namespace {

void verifie(bool condition) {
    if (!condition) std::abort();
}

struct Lu {
    std::vector<Piece> liste;
    Partie etat;
};

Lu lis(const std::string& texte) {
    std::istringstream flux(texte);
    lispartie(flux);
    return {pieces(), partie()};
}

// Equal records, the move stamps included (the file keeps them).
bool memesrecords(const std::vector<Piece>& a, const std::vector<Piece>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] || a[i].derniertour != b[i].derniertour) return false;
    return true;
}

bool memeetat(const Partie& a, const Partie& b) {
    return a.verbosite == b.verbosite && a.profondeur == b.profondeur && a.humain == b.humain &&
           a.trait == b.trait && a.roqueblancs == b.roqueblancs && a.roquenoirs == b.roquenoirs &&
           a.tour == b.tour;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::consolemuette();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, std::size_t taille) {
    fuzz::remetaneuf();

    const Lu premier = lis(std::string(reinterpret_cast<const char*>(donnees), taille));
    // The bounds the reader keeps on a hand-edited file.
    verifie(premier.liste.size() <= 32);
    verifie(premier.etat.profondeur >= 1 && premier.etat.profondeur <= profondeurmax);

    // What the program writes of it reads back the same, but for the move
    // number, which comes back one less when the human has white.
    std::ostringstream ecrit;
    ecritpartie(ecrit);
    const Lu second = lis(ecrit.str());
    verifie(memesrecords(premier.liste, second.liste));
    Partie attendu = premier.etat;
    if (attendu.tour != 0 && attendu.humain) attendu.tour = moins32(attendu.tour, 1);
    verifie(memeetat(second.etat, attendu));

    // The game goes on from the position read: the displays, then two half-
    // moves played by the machine as the game loop plays them, at the
    // shallowest depth (deeper ones only cost time).
    pieces() = premier.liste;
    partie() = premier.etat;
    afficheoptions();
    afficheechiquier();
    listecomplete(true);
    listecomplete(false);
    for (int demi = 0; demi < 2; ++demi) {
        Partie& p = partie();
        p.profondeur = 1;
        p.humain = !p.trait;
        if (p.trait) p.tour = plus32(p.tour, 1);
        int issue = 0;
        if (demitour(issue)) break;
        partie().trait = !partie().trait;
        afficheechiquier();
    }
    return 0;
}
