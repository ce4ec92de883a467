#include "engine/aleatoire.h"

#include <cstdlib>

int graine = 0;
uint32_t etat = 0;
bool graineprise = false;

int aleatoire() {
    if (!graineprise) {
        graine = std::rand();
        etat = static_cast<uint32_t>(graine);
        graineprise = true;
    }
    etat = (etat * 1103515245u + 12345u) % 2147483647u;
    return static_cast<int>(etat);
}

int aleaentre(int a, int b) {
    const int tirage = aleatoire();
    if (b <= a) return a; // an empty range: nothing sensible to return
    return a + tirage % (b - a);
}

void fixegraine(int valeur) {
    graine = valeur;
    etat = static_cast<uint32_t>(valeur);
    graineprise = true;
}
