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

namespace {

// The remainder by a small divisor without a division (the shuffles divide
// by list lengths, many times per node): exact for every 32-bit dividend.
struct Diviseurs {
    uint64_t inverse[65];
    Diviseurs() {
        for (uint32_t d = 1; d <= 64; ++d) inverse[d] = UINT64_MAX / d + 1;
    }
};
const Diviseurs diviseurs;

inline uint32_t reste(uint32_t x, uint32_t d) {
    if (d > 64) return x % d;
    const uint64_t bas = diviseurs.inverse[d] * x;
    return static_cast<uint32_t>((static_cast<unsigned __int128>(bas) * d) >> 64);
}

} // namespace

int aleaentre(int a, int b) {
    const int tirage = aleatoire();
    if (b <= a) return a; // an empty range: nothing sensible to return
    return a + static_cast<int>(reste(static_cast<uint32_t>(tirage), static_cast<uint32_t>(b - a)));
}

void fixegraine(int valeur) {
    graine = valeur;
    etat = static_cast<uint32_t>(valeur);
    graineprise = true;
}
