#include "game/defauts.h"

#include "position/etat.h"

std::vector<int> seuilstemps;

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
    seuilstemps.clear();
    for (int secondes : {0, 1, 2, 4, 40, 900, 1800, 3600, 3600}) seuilstemps.push_back(secondes);
}
