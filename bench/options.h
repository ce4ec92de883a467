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

// The help text printed by --help and after a mistake.
extern const std::string usage;

// Reads the command line; on a mistake returns false with a message.
bool lisoptions(int argc, char** argv, Options& options, std::string& erreur);
