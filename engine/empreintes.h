#pragma once
// The fingerprints that the search keeps beside the history, one for each
// entry's piece list: two lists that differ in a fingerprint cannot be equal,
// so the repetition count compares piece by piece only where they agree. Only
// the search uses them; they sit apart so that the tests can reach the checked
// push.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "position/partie.h"
#include "position/piece.h"

// Internal linkage, as when they were recherche.cpp's own: given an external
// one, the link-time optimiser lays out the search's inner loop otherwise.
namespace {

// Covers exactly the fields that piece equality compares, and the index; a
// collision only costs a full comparison.
inline uint64_t empreintepiece(std::size_t i, const Piece& p) {
    const uint64_t a = (static_cast<uint64_t>(static_cast<uint32_t>(p.type)) << 32) |
                       (static_cast<uint64_t>(p.couleur) << 1) | static_cast<uint64_t>(p.prise);
    const uint64_t b = (static_cast<uint64_t>(static_cast<uint32_t>(p.position.colonne)) << 32) |
                       static_cast<uint32_t>(p.position.rangee);
    uint64_t h = (a + 0x9e3779b97f4a7c15ULL) * 0xbf58476d1ce4e5b9ULL ^ (b + 0x632be59bd9b4e019ULL) * 0x94d049bb133111ebULL ^
                 (i + 1) * 0xd6e8feb86659fd93ULL;
    h ^= h >> 29;
    return h * 0x2545f4914f6cdd1dULL;
}

template <class Liste>
uint64_t empreinte(const Liste& liste) {
    uint64_t h = 0;
    for (std::size_t i = 0; i < liste.size(); ++i) h += empreintepiece(i, liste[i]);
    return h;
}

// Pushes on pile, which runs beside histoire, the fingerprint e of the entry
// just pushed there. The search carries e over from its node rather than
// computing it from the entry, so the checking build holds it to the entry.
// e is taken by reference, as push_back takes it: a copy made here moves the
// push about in the search's loop.
[[gnu::always_inline]] inline void pousseempreinte(std::vector<uint64_t>& pile, const uint64_t& e,
                                                   [[maybe_unused]] const std::vector<Etape>& histoire) {
#ifdef MORVATH_VERIFIE
    if (pile.size() + 1 != histoire.size()) {
        std::fprintf(stderr, "pousseempreinte : %zu empreintes avant la poussee pour un historique de %zu positions\n",
                     pile.size(), histoire.size());
        std::abort();
    }
    if (e != empreinte(histoire.back().first)) {
        std::fprintf(stderr,
                     "pousseempreinte : l'empreinte poussee n'est pas celle des pieces de l'entree %zu de "
                     "l'historique\n",
                     pile.size());
        std::abort();
    }
#endif
    pile.push_back(e);
}

} // namespace
