// The search benchmark: times meilleurcoup from fixed positions, seed and
// depths, and prints a signature (the sum of the node counts) that changes
// whenever a change to the engine changes the tree it searches.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/lecture.h"
#include "bench/options.h"
#include "engine/aleatoire.h"
#include "engine/recherche.h"
#include "game/remise.h"
#include "position/etat.h"

namespace {

// The built-in set, read from bench/positions: the start, two middle games
// with both kings castled and pieces exchanged (one with queens, one without),
// a rook end game and a position where white can take en passant.
const char* const positionsintegrees[] = {
    "depart", "milieu_roques", "milieu_sansdames", "finale_tours", "enpassant",
};

struct Cas {
    std::string nom;
    PositionSauvee position;
};

// Sets up the position as the game loop does before a machine move, on a
// process just reset (the default weights among the rest): the pieces, the
// state with the depth asked and no traces, and a history of the one entry
// pushed at the start of the half-move.
void installe(const PositionSauvee& position, int profondeur) {
    reinitialisetout();
    pieces() = position.pieces;
    partie() = position.partie;
    partie().verbosite = 0;
    partie().profondeur = profondeur;
    ajouteetape();
}

struct Resultat {
    Coup coup;
    int noeuds = 0;
    double ms = 0;
};

Resultat cherche(const PositionSauvee& position, int profondeur, int graine) {
    installe(position, profondeur);
    fixegraine(graine);
    Resultat r;
    const auto debut = std::chrono::steady_clock::now();
    r.coup = meilleurcoup(partie().trait);
    const auto fin = std::chrono::steady_clock::now();
    r.noeuds = nbnoeuds;
    r.ms = std::chrono::duration<double, std::milli>(fin - debut).count();
    return r;
}

bool memeresultat(const Resultat& a, const Resultat& b) {
    return a.noeuds == b.noeuds && a.coup.texte() == b.coup.texte() &&
           a.coup.meneaumat == b.coup.meneaumat && a.coup.pat == b.coup.pat;
}

// "positions/depart.mrv" -> "depart"
std::string nomdefichier(const std::string& chemin) {
    std::string nom = chemin.substr(chemin.find_last_of('/') + 1);
    const std::string::size_type point = nom.rfind('.');
    if (point != std::string::npos && point > 0) nom.erase(point);
    return nom;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    std::string erreur;
    if (!lisoptions(argc, argv, options, erreur)) {
        std::fprintf(stderr, "morvath_bench: %s\n%s", erreur.c_str(), usage.c_str());
        return 2;
    }
    if (options.aide) {
        std::fputs(usage.c_str(), stdout);
        return 0;
    }

    std::vector<std::string> chemins = options.fichiers;
    if (chemins.empty())
        for (const char* nom : positionsintegrees)
            chemins.push_back(std::string(MORVATH_BENCH_POSITIONS) + "/" + nom + ".mrv");
    std::vector<Cas> cas;
    for (const std::string& chemin : chemins) {
        Cas c;
        c.nom = nomdefichier(chemin);
        if (!chargeposition(chemin, c.position, erreur)) {
            std::fprintf(stderr, "morvath_bench: %s\n", erreur.c_str());
            return 2;
        }
        cas.push_back(c);
    }

    int64_t signature = 0;
    double total = 0;
    for (const Cas& c : cas) {
        for (int profondeur = options.premiere; profondeur <= options.derniere; ++profondeur) {
            Resultat meilleur = cherche(c.position, profondeur, options.graine);
            for (int i = 1; i < options.repetitions; ++i) {
                const Resultat r = cherche(c.position, profondeur, options.graine);
                if (!memeresultat(r, meilleur)) {
                    std::fprintf(stderr, "morvath_bench: %s at depth %d gave two results from one seed\n",
                                 c.nom.c_str(), profondeur);
                    return 1;
                }
                meilleur.ms = std::min(meilleur.ms, r.ms);
            }
            std::printf("%-18s depth %d  move %-5s  meneaumat %2d  pat %d  nbnoeuds %9d  ms %10.1f\n",
                        c.nom.c_str(), profondeur, meilleur.coup.texte().c_str(), meilleur.coup.meneaumat,
                        meilleur.coup.pat ? 1 : 0, meilleur.noeuds, meilleur.ms);
            std::fflush(stdout);
            signature += meilleur.noeuds;
            total += meilleur.ms;
        }
    }
    std::printf("signature %lld\n", static_cast<long long>(signature));
    std::printf("total %.1f\n", total);
    return 0;
}
