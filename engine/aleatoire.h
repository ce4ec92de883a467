#pragma once
#include <cstdint>

// The program's own generator, seeded by one value of rand() at its first use.
extern int graine;
extern uint32_t etat;
extern bool graineprise; // false until the first draw has taken its seed

int aleatoire();
int aleaentre(int a, int b);
// Sets the state directly, as if the seed had been drawn (tests, benchmark).
void fixegraine(int valeur);

// Shuffles a list in place, drawing exactly one value per element.
template <class Liste>
void melange(Liste& liste) {
    const int n = static_cast<int>(liste.size());
    for (int i = 0; i < n; ++i) {
        const int j = aleaentre(i, n);
        auto tmp = liste[i];
        liste[i] = liste[j];
        liste[j] = tmp;
    }
}
