#pragma once
#include <string>
#include <vector>

// What the benchmark runs: every file at every depth from premiere to
// derniere, each case repeat times from the same seed.
struct Options {
    int premiere = 2;
    int derniere = 5;
    int graine = 1;
    int repetitions = 1;
    std::vector<std::string> fichiers; // empty: the built-in set
    bool aide = false;                 // --help: print the usage and stop
};

const char* const usage =
    "usage: morvath_bench [--depth N | --depths A-B] [--seed S] [--repeat R] [file.mrv ...]\n"
    "  --depth N     search every position at depth N only (0..8)\n"
    "  --depths A-B  search at each depth from A to B (default 2-5)\n"
    "  --seed S      seed of the search's generator before every search (default 1)\n"
    "  --repeat R    run each case R times and keep the fastest (default 1)\n"
    "  file.mrv      saved games to search instead of the built-in set\n";

// Reads the command line; on a mistake returns false with a message.
bool lisoptions(int argc, char** argv, Options& options, std::string& erreur);
