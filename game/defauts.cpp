#include "game/defauts.h"

#include <iterator>

#include "game/profondeurmax.h"
#include "position/etat.h"

std::vector<int> seuilstemps;

namespace {

// One threshold for each base depth, 0 to the deepest: the lower one of a
// base depth is its own entry, the upper one the next (past the deepest, the
// last entry serves).
constexpr int seuilsdefaut[] = {0, 1, 2, 4, 40, 900, 1800, 3600, 3600};
static_assert(std::size(seuilsdefaut) == profondeurmax + 1, "one think-time threshold per base depth");

} // namespace

void valeursdefaut() {
    std::map<int, int>& poids = ponderations();
    for (int cle = 0; cle < 6; ++cle) poids[cle] = poidsdefaut[cle];

    std::map<int, std::string>& noms = nomspieces();
    noms[0] = "pion";
    noms[1] = "cavalier";
    noms[2] = "fou";
    noms[3] = "tour";
    noms[4] = "reine";
    noms[5] = "roi";

    remplitseuils();
}

void remplitseuils() {
    seuilstemps.assign(std::begin(seuilsdefaut), std::end(seuilsdefaut));
}
