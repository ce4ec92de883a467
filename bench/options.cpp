/*
 * Reads the benchmark's command line into an Options, whose fields keep their defaults unless a
 * flag sets them. Each flag that takes a value draws it from the next argument through one shared
 * lambda, and every number passes one strict integer check with its own bounds. Later flags
 * overwrite earlier ones, so "--depth 3 --depths 1-4" searches depths 1 to 4. Any argument not
 * starting with '-' is a file, and so is a lone "-".
 */
#include "bench/options.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "game/profondeurmax.h"

namespace {

// The depths a search can be asked for, as the messages write them.
const std::string profondeurs = "0.." + std::to_string(profondeurmax);

// A whole decimal integer within [min, max], nothing before or after it.
bool entier(const std::string& texte, long min, long max, int& v) {
    // strtol turns an empty string into 0 with fin already at the terminator, so an empty value is
    // refused here.
    if (texte.empty()) return false;
    char* fin = nullptr;
    // errno is cleared first so that an out-of-range report can only come from this call.
    errno = 0;
    const long n = std::strtol(texte.c_str(), &fin, 10);
    // An argument like "3x" stops strtol at 'x' and is refused. The bounds are checked before the
    // narrowing cast, so the value always fits in an int.
    if (errno != 0 || *fin != '\0' || n < min || n > max) return false;
    v = static_cast<int>(n);
    return true;
}

} // namespace

const std::string usage =
    "usage: morvath_bench [--depth N | --depths A-B] [--seed S] [--repeat R] [file.mrv ...]\n"
    "  --depth N     search every position at depth N only (" + profondeurs + ")\n"
    "  --depths A-B  search at each depth from A to B (default 2-5)\n"
    "  --seed S      seed of the search's generator before every search (default 1)\n"
    "  --repeat R    run each case R times and keep the fastest (default 1)\n"
    "  file.mrv      saved games to search instead of the built-in set\n";

bool lisoptions(int argc, char** argv, Options& options, std::string& erreur) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The lambda moves i past the value it takes, so the loop never reads that value as an
        // argument of its own.
        auto suivant = [&](std::string& valeur) {
            if (i + 1 >= argc) {
                erreur = arg + " needs a value";
                return false;
            }
            valeur = argv[++i];
            return true;
        };
        std::string valeur;
        if (arg == "--help" || arg == "-h") {
            options.aide = true;
        } else if (arg == "--depth") {
            if (!suivant(valeur)) return false;
            int p = 0;
            if (!entier(valeur, 0, profondeurmax, p)) {
                erreur = "--depth: not a depth in " + profondeurs + ": " + valeur;
                return false;
            }
            options.premiere = options.derniere = p;
        } else if (arg == "--depths") {
            if (!suivant(valeur)) return false;
            // The split is at the first dash: "2-5" gives "2" and "5". "-1-3" gives an empty A,
            // which is refused.
            const std::string::size_type tiret = valeur.find('-');
            int a = 0, b = 0;
            if (tiret == std::string::npos || !entier(valeur.substr(0, tiret), 0, profondeurmax, a) ||
                !entier(valeur.substr(tiret + 1), 0, profondeurmax, b) || a > b) {
                erreur = "--depths: not a range A-B with 0 <= A <= B <= " +
                         std::to_string(profondeurmax) + ": " + valeur;
                return false;
            }
            options.premiere = a;
            options.derniere = b;
        } else if (arg == "--seed") {
            if (!suivant(valeur)) return false;
            if (!entier(valeur, INT_MIN, INT_MAX, options.graine)) {
                erreur = "--seed: not an int: " + valeur;
                return false;
            }
        } else if (arg == "--repeat") {
            if (!suivant(valeur)) return false;
            if (!entier(valeur, 1, 1000000, options.repetitions)) {
                erreur = "--repeat: not a count of at least 1: " + valeur;
                return false;
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            erreur = "unknown option: " + arg;
            return false;
        } else {
            options.fichiers.push_back(arg);
        }
    }
    return true;
}
