/*
 * Each shared object is cleared or assigned a fresh value in turn, and the defaults are loaded
 * only once the weights and piece names have been emptied.
 */
#include "game/remise.h"

#include "engine/aleatoire.h"
#include "engine/evaluation.h"
#include "engine/machine.h"
#include "engine/recherche.h"
#include "game/chrono.h"
#include "game/defauts.h"
#include "game/fichiers.h"
#include "game/profondeur.h"
#include "position/etat.h"
#include "position/regles.h"

void reinitialisetout() {
    pieces().clear();
    historique().clear();
    partie() = Partie();
    provenancepartie().reset();

    // Emptied first: a key that a test or a file added must not survive.
    ponderations().clear();
    nomspieces().clear();
    // Runs after the clears above, so the weights and names hold the defaults alone.
    valeursdefaut();
    profondeurbase = profondeurdepart;

    fixesourceheure(nullptr);
    chronohumain = Chrono();
    chronomachine = Chrono();

    gardeatteintes = 0;
    gardeechec = 0;
    garderoque = 0;
    niveaumat = 0;
    matinitial = 0;
    nbnoeuds = 0;
    gardepoids(false);
    fixegraine(1);
}
