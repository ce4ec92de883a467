/*
 * Two global stopwatches read a replaceable wall clock: demarre keeps the low 32 bits of a
 * reading, and arrete subtracts them with unsigned arithmetic, keeps that span and adds it to the
 * running total, each read back as signed.
 */
#include "game/chrono.h"

#include <cstring>

Chrono chronohumain;
Chrono chronomachine;

namespace {

std::time_t heuresysteme() { return std::time(nullptr); }

SourceHeure sourceheure = heuresysteme;

// The same 32 bits read as a two's-complement value, without relying on an
// out-of-range conversion.
int32_t ensigne(uint32_t bits) {
    int32_t valeur;
    std::memcpy(&valeur, &bits, sizeof valeur);
    return valeur;
}

uint32_t bitsbas(std::time_t t) { return static_cast<uint32_t>(static_cast<uint64_t>(t)); }

} // namespace

void fixesourceheure(SourceHeure source) { sourceheure = source ? source : heuresysteme; }

void Chrono::demarre() { debut = ensigne(bitsbas(sourceheure())); }

int Chrono::arrete() {
    const uint32_t maintenant = bitsbas(sourceheure());
    // The subtraction wraps modulo 2^32, so if debut is 0x7FFFFFFF and the clock now reads
    // 0x80000004, the span is still 5.
    duree = ensigne(maintenant - static_cast<uint32_t>(debut));
    total = ensigne(static_cast<uint32_t>(total) + static_cast<uint32_t>(duree));
    return duree;
}

std::string Chrono::tempsentexte(int secondes) {
    const int heures = secondes / 3600;
    const int minutes = (secondes % 3600) / 60;
    const int reste = secondes % 60;
    return std::to_string(heures) + ":" + std::to_string(minutes) + ":" + std::to_string(reste);
}
