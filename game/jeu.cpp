#include "game/jeu.h"

#include <string>

#include "engine/machine.h"
#include "game/affichage.h"
#include "game/chrono.h"
#include "game/profondeur.h"
#include "game/saisie.h"
#include "position/accents.h"
#include "position/console.h"
#include "position/entiers.h"
#include "position/etat.h"
#include "position/regles.h"

namespace {

// The game stops after the first half-move that leaves the move number above
// this. The number is raised before each white half-move, so a game that has
// not passed it stops after white's move 100, before black answers it.
const int tourmaximal = 99;

std::string verdict(int issue) {
    const Partie& p = partie();
    const std::string gagnant = Partie::nomcouleur(!p.trait);
    switch (issue) {
    case 1: return "Echec et mat: les " + gagnant + " gagnent";
    case 2: return "Partie nulle ";
    case 3:
        if (p.trait == p.humain) return "Coup illicite les " + gagnant + " gagnent";
        return "Mat in" E_AIGU "vitable, abandon des " + Partie::nomcouleur(p.trait) + " les " +
               gagnant + " gagnent";
    default: return "Longueur maximale de partie atteinte";
    }
}

} // namespace

int matoupat(bool couleur) { return enechec(couleur) ? 1 : 2; }

void jouepartie(bool humain) {
    partie().humain = humain;
    afficheoptions();
    afficheechiquier();
    int issue = 0;
    for (;;) {
        Partie& p = partie();
        if (p.trait) {
            // A move number loaded from a file can be anything; wrap rather
            // than overflow.
            p.tour = plus32(p.tour, 1);
            console() << "Tour " << p.tour << " ";
        }
        if (demitour(issue)) break;
        if (partie().tour > tourmaximal) break;
        partie().trait = !partie().trait;
        if (partie().verbosite != 0) afficheechiquier();
    }
    console() << verdict(issue) << "\n";
}

bool demitour(int& issue) {
    // Taken once: a reload or take-back typed during the move may change
    // trait or humain, but not whose half-move this is.
    const bool tourhumain = partie().trait == partie().humain;
    std::string message;
    Coup coup;
    ajouteetape();

    Chrono& chrono = tourhumain ? chronohumain : chronomachine;
    chrono.demarre();
    coup = tourhumain ? couphumain() : coupmachine();

    bool fin = false;
    if (coup.meneaumat != 0) {
        // A foreseen mate: play it by the shortest line still seen. The move
        // comes from the search, so it is played without the legality and
        // repetition tests, and its rule message is not shown.
        coup = raccourcitmat(coup);
        if (coup.estvalide()) {
            affichecoup(coup);
            joue(coup, message);
        }
        if (partie().profondeur == 2 && coup.meneaumat == 1) {
            issue = 1;
            partie().trait = !partie().trait; // the verdict names the machine
            fin = true;
        }
        if (partie().profondeur == 1 && coup.meneaumat == -1) {
            issue = 1;
            fin = true;
        }
    } else {
        affichecoup(coup);
        if (!coupvalide(coup)) {
            issue = tourhumain ? 3 : matoupat(partie().trait);
            fin = true;
        } else {
            fin = joue(coup, message) != 0;
            if (repetitions() > 2) {
                coup.pat = true;
                message = "Nul par r" E_AIGU "p" E_AIGU "tition";
            }
            if (!message.empty()) console() << message << "\n";
            if (coup.pat) {
                issue = 2;
                fin = true;
            }
        }
    }

    chrono.arrete();
    if (!tourhumain) ajusteprofondeur();
    if (partie().verbosite > 1) {
        console() << "profondeur d'analyse: " << partie().profondeur << " Temps (h:mn:s )"
                  << (tourhumain ? " Homme total=" : "Machine total=") << chrono.textetotal()
                  << " coup=" << chrono.texteduree() << "\n";
    }
    return fin;
}
