#include "game/defauts.h"

#include "position/etat.h"

std::vector<int> seuilstemps;

void valeursdefaut() {
    std::map<int, int>& poids = ponderations();
    poids[0] = 10; // material
    poids[1] = 3;  // attack
    poids[3] = 2;  // reach
    poids[2] = 1;  // defence
    poids[4] = 10; // castling bonus, second factor
    poids[5] = 30; // castling bonus, first factor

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
