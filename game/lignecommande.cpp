#include "game/lignecommande.h"

#include <algorithm>
#include <string>

#include "game/aide.h"
#include "game/fichiers.h"
#include "game/jeu.h"
#include "game/profondeur.h"
#include "position/accents.h"
#include "position/console.h"
#include "position/etat.h"

void partiepardefaut() {
    afficheaide();
    jouepartie(partie().humain);
}

void modeauto() { console() << "La machine joue contre elle-m" E_CIRCONFLEXE "me (indisponible)" << "\n"; }

namespace {

enum class Action { Defaut, Version, Aide, Blancs, Noirs, Auto };

Action choisitaction(int argc, char** argv) {
    if (argc < 2) return Action::Defaut;
    const std::string mot = argv[1];
    if (mot == "-v" || mot == "--version") return Action::Version;
    if (mot == "-h" || mot == "--help") return Action::Aide;
    if (mot == "B" || mot == "Blancs") return Action::Blancs;
    if (mot == "N" || mot == "Noirs") return Action::Noirs;
    if (mot == "A" || mot == "Auto") return Action::Auto;
    return Action::Aide;
}

// Reads one option by its first character; answers true for "c".
bool appliqueoption(const char* option) {
    const char premier = option[0];
    if (premier >= '0' && premier <= '9') {
        partie().verbosite = std::min(premier - '0', 4);
    } else if (premier == 'p' && option[1] != '\0') {
        // The character after p as a digit, read as a signed byte; bounded
        // with the base depth in force before this option.
        profondeurbase = borneprofondeur(static_cast<signed char>(option[1]) - '0');
        partie().profondeur = profondeurbase;
    } else if (premier == 'c') {
        partie().reinitialise();
        return true;
    }
    return false;
}

} // namespace

void lignecommande(int argc, char** argv) {
    const Action action = choisitaction(argc, argv);
    bool nouvelle = false;
    for (int i = 2; i < argc; ++i)
        if (appliqueoption(argv[i])) nouvelle = true;
    // Once, after every option, so the saved game carries them all.
    if (nouvelle) nouvellepartie("Nouvelle partie ");

    switch (action) {
    case Action::Defaut: partiepardefaut(); break;
    case Action::Version: afficheversion(); break;
    case Action::Aide: afficheaide(); break;
    case Action::Blancs: jouepartie(true); break;
    case Action::Noirs: jouepartie(false); break;
    case Action::Auto: modeauto(); break;
    }
}
