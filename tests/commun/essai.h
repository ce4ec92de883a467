#pragma once
// What the tests of every layer share: a fixture that starts each test from
// the process state of a fresh run with the console captured and checks, on
// leaving, that no rule was left half-way; the console's bytes for the
// accented letters; how gtest shows a square.

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>

#include "engine/machine.h"
#include "game/remise.h"
#include "position/case.h"
#include "position/console.h"
#include "position/etat.h"
#include "position/piece.h"
#include "position/regles.h"

// The console's bytes (code page 850) for the stored accented letters.
#define CP_E_AIGU "\x82"
#define CP_E_GRAVE "\x8A"
#define CP_A_GRAVE "\x85"

// gtest shows squares as (column,row) rather than as raw bytes.
inline void PrintTo(const Case& c, std::ostream* os) { *os << "(" << c.colonne << "," << c.rangee << ")"; }

// Appends a piece to pieces() and answers its index there.
inline int ajoutepiece(int type, bool couleur, int colonne, int rangee, int derniertour, bool prise) {
    Piece p;
    p.type = type;
    p.couleur = couleur;
    p.prise = prise;
    p.derniertour = derniertour;
    p.position = Case(colonne, rangee);
    pieces().push_back(p);
    return static_cast<int>(pieces().size()) - 1;
}

class EssaiIsole : public ::testing::Test {
protected:
    std::ostringstream sortie;

    void SetUp() override {
        reinitialisetout();
        efface();
        redirigeconsole(&sortie);
    }
    void TearDown() override {
        redirigeconsole(nullptr);
        // The rules and the mate shortening put their counters back on every
        // path out.
        EXPECT_EQ(gardeatteintes, 0);
        EXPECT_EQ(gardeechec, 0);
        EXPECT_EQ(garderoque, 0);
        EXPECT_EQ(niveaumat, 0);
        reinitialisetout();
    }

    static void depart() {
        placepieces(true);
        placepieces(false);
    }
    // What the console has received since the start or the last efface().
    std::string lue() {
        console().vide();
        return sortie.str();
    }
    void efface() {
        sortie.str("");
        sortie.clear();
    }
};
