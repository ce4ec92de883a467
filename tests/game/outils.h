#pragma once
// Shared helpers of the console game's tests: a fixture that starts each test
// from a known process state with the console captured, and one that also
// runs it in a fresh empty directory.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "game/chrono.h"
#include "game/defauts.h"
#include "game/profondeur.h"
#include "commun/essai.h"
#include "position/console.h"
#include "position/etat.h"

namespace essaisjeu {

inline const std::string SEPARATEUR = std::string(58, '-') + "\n";
inline const std::string LIGNE_BLANCS_DEPART =
    "(A2)pion (B2)pion (C2)pion (D2)pion (E2)pion (F2)pion (G2)pion (H2)pion "
    "(A1)tour (H1)tour (B1)cavalier (G1)cavalier (C1)fou (F1)fou (D1)reine (E1)roi \n";
inline const std::string LIGNE_NOIRS_DEPART =
    "(A7)pion (B7)pion (C7)pion (D7)pion (E7)pion (F7)pion (G7)pion (H7)pion "
    "(A8)tour (H8)tour (B8)cavalier (G8)cavalier (C8)fou (F8)fou (D8)reine (E8)roi \n";

// The console game's tests: a fresh run's state, the console captured.
class Jeu : public EssaiIsole {};

// The same, run inside a new empty directory that is removed afterwards.
class Repertoire : public Jeu {
protected:
    std::filesystem::path ancien;
    std::filesystem::path dossier;

    void SetUp() override {
        Jeu::SetUp();
        ancien = std::filesystem::current_path();
        std::string modele = (std::filesystem::temp_directory_path() / "morvath-jeu-XXXXXX").string();
        ASSERT_NE(mkdtemp(modele.data()), nullptr);
        dossier = modele;
        std::filesystem::current_path(dossier);
    }
    void TearDown() override {
        std::filesystem::current_path(ancien);
        std::error_code ec;
        std::filesystem::remove_all(dossier, ec);
        Jeu::TearDown();
    }
    static std::string contenu(const std::string& nom) {
        std::ifstream f(nom, std::ios::binary);
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    }
    static void ecrit(const std::string& nom, const std::string& texte) {
        std::ofstream f(nom, std::ios::binary);
        f << texte;
    }
};

// While it lives, no write can put a single byte in a file: the size limit is
// 0, and its signal is ignored as the program does, so the write fails.
class RienNeSEcrit {
public:
    RienNeSEcrit() : signal_(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &ancienne_);
        struct rlimit nulle = ancienne_;
        nulle.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &nulle);
    }
    ~RienNeSEcrit() {
        setrlimit(RLIMIT_FSIZE, &ancienne_);
        std::signal(SIGXFSZ, signal_);
    }
    RienNeSEcrit(const RienNeSEcrit&) = delete;
    RienNeSEcrit& operator=(const RienNeSEcrit&) = delete;

private:
    void (*signal_)(int);
    struct rlimit ancienne_;
};

} // namespace essaisjeu

namespace essaisjeu {

// Puts a scripted text behind std::cin for the life of the object, for the
// code that reads the keyboard without taking a stream.
class EntreeSimulee {
public:
    explicit EntreeSimulee(const std::string& texte)
        : flux_(texte), ancien_(std::cin.rdbuf(flux_.rdbuf())) {}
    ~EntreeSimulee() {
        std::cin.rdbuf(ancien_);
        std::cin.clear();
    }
    EntreeSimulee(const EntreeSimulee&) = delete;
    EntreeSimulee& operator=(const EntreeSimulee&) = delete;

private:
    std::istringstream flux_;
    std::streambuf* ancien_;
};

} // namespace essaisjeu
