// Perft from the start position: the number of leaves of the tree of legal
// moves, as the game plays them. These are the standard chess figures; they
// hold only if generation, the legality test and joue agree everywhere.

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "fixtures.h"

namespace {

// Legal: what coupvalide accepts. Before each white move `tour` is raised and
// `trait` set, as the game loop does; the position and the state are restored
// from copies after each move.
long long perft(int profondeur, bool camp) {
    partie().trait = camp;
    if (camp)
        ++partie().tour;
    long long feuilles = 0;
    const std::size_t nb = pieces().size();
    for (std::size_t i = 0; i < nb; ++i) {
        const Piece p = pieces()[i];
        if (p.prise || p.couleur != camp)
            continue;
        const ListeCases d = destinations(p);
        for (std::size_t k = 0; k < d.size(); ++k) {
            bool doublon = false; // a move counts once, however often it is listed
            for (std::size_t j = 0; j < k; ++j)
                doublon = doublon || d[j] == d[k];
            if (doublon)
                continue;
            const Coup c(p.position, d[k]);
            if (!coupvalide(c))
                continue;
            if (profondeur == 1) {
                ++feuilles;
                continue;
            }
            const std::vector<Piece> position = pieces();
            const Partie etat = partie();
            std::string message;
            joue(c, message);
            feuilles += perft(profondeur - 1, !camp);
            pieces() = position;
            partie() = etat;
        }
    }
    return feuilles;
}

class Perft : public essais::Position,
              public ::testing::WithParamInterface<std::pair<int, long long>> {};

TEST_P(Perft, DepuisLaPositionDeDepart) {
    const int profondeur = GetParam().first;
    depart();
    std::ostream nulle(nullptr); // coupvalide prints each refusal
    redirigeconsole(&nulle);
    const auto debut = std::chrono::steady_clock::now();
    EXPECT_EQ(perft(profondeur, true), GetParam().second);
    const std::chrono::duration<double> duree = std::chrono::steady_clock::now() - debut;
    redirigeconsole(&sortie);
    RecordProperty("secondes", std::to_string(duree.count()));
    std::cout << "perft " << profondeur << ": " << duree.count() << " s\n";
    EXPECT_EQ(partie().tour, 1); // the root's own raise stays; nothing else
    EXPECT_EQ(pieces().size(), 32u);
}

INSTANTIATE_TEST_SUITE_P(Profondeurs, Perft,
                         ::testing::Values(std::make_pair(1, 20LL), std::make_pair(2, 400LL),
                                           std::make_pair(3, 8902LL), std::make_pair(4, 197281LL)));

} // namespace
