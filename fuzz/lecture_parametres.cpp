// Fuzz target: the parameter-file reader on any bytes. Whatever the file
// holds, the six weights are set, nothing else is, and what the program would
// write of them reads back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "commun.h"
#include "game/fichiers.h"
#include "position/etat.h"

namespace {

void verifie(bool condition) {
    if (!condition) std::abort();
}

std::map<int, int> lis(const std::string& texte) {
    std::istringstream flux(texte);
    lisparametres(flux);
    return ponderations();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::consolemuette();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, std::size_t taille) {
    fuzz::remetaneuf();
    const std::map<int, int> poids = lis(std::string(reinterpret_cast<const char*>(donnees), taille));
    verifie(poids.size() == 6 && poids.begin()->first == 0 && poids.rbegin()->first == 5);

    std::ostringstream ecrit;
    ecritponderations(ecrit);
    fuzz::remetaneuf();
    verifie(lis(ecrit.str()) == poids);
    return 0;
}
