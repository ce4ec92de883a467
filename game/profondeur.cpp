#include "game/profondeur.h"

#include <algorithm>
#include <climits>
#include <cstddef>

#include "game/chrono.h"
#include "game/defauts.h"
#include "position/etat.h"

int profondeurbase = profondeurdepart;

int borneprofondeur(int p) {
    if (p <= 0) return 1;
    // Widened so that a base depth set by hand cannot overflow.
    const long long plafond =
        std::min<long long>(static_cast<long long>(profondeurbase) + 2, profondeurmax);
    return static_cast<int>(std::min<long long>(p, plafond));
}

int decaleprofondeur(int d, int delta) {
    const long long somme = static_cast<long long>(d) + delta;
    return static_cast<int>(std::clamp<long long>(somme, INT_MIN, INT_MAX));
}

namespace {

// The threshold at an index, held to the table: at the deepest base depth the
// upper threshold would lie one past the end, and the last entry serves there.
bool seuil(long long indice, int& valeur) {
    if (seuilstemps.empty() || indice < 0) return false;
    const std::size_t dernier = seuilstemps.size() - 1;
    valeur = seuilstemps[std::min<unsigned long long>(static_cast<unsigned long long>(indice), dernier)];
    return true;
}

} // namespace

void ajusteprofondeur() {
    const int t = chronomachine.duree;
    int d = partie().profondeur;
    int bas = 0;
    int haut = 0;
    if (seuil(profondeurbase, bas) && t < bas) {
        d = decaleprofondeur(d, 1);
        partie().profondeur = borneprofondeur(d);
    }
    if (seuil(static_cast<long long>(profondeurbase) + 1, haut) && t > haut)
        partie().profondeur = borneprofondeur(decaleprofondeur(d, -1));
}
