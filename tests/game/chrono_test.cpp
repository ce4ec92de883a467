// Clocks: the h:m:s text and spans measured on a wall clock that the test
// sets, including the wrap of its low 32 bits.

#include <climits>
#include <cstdint>
#include <ctime>

#include "outils.h"

namespace {

using essaisjeu::Jeu;

std::time_t heurefixee = 0;
std::time_t litheure() { return heurefixee; }

TEST(Tempsentexte, Table) {
    const struct {
        int secondes;
        const char* texte;
    } cas[] = {
        {0, "0:0:0"},
        {5, "0:0:5"},
        {59, "0:0:59"},
        {60, "0:1:0"},
        {65, "0:1:5"},
        {3599, "0:59:59"},
        {3600, "1:0:0"},
        {3661, "1:1:1"},
        {25 * 3600, "25:0:0"}, // no count of days
        {-65, "0:-1:-5"},      // truncation toward zero, remainder of s's sign
        {-3661, "-1:-1:-1"},
        {INT_MAX, "596523:14:7"},
        {INT_MIN, "-596523:-14:-8"},
    };
    for (const auto& c : cas) EXPECT_EQ(Chrono::tempsentexte(c.secondes), c.texte) << c.secondes;
}

TEST_F(Jeu, SpansAddUpAndTextsFollowThem) {
    fixesourceheure(litheure);
    Chrono c;
    EXPECT_EQ(c.textetotal(), "0:0:0");
    EXPECT_EQ(c.texteduree(), "0:0:0");

    heurefixee = 1000;
    c.demarre();
    heurefixee = 1012;
    EXPECT_EQ(c.arrete(), 12);
    heurefixee = 2000;
    c.demarre();
    heurefixee = 2005;
    EXPECT_EQ(c.arrete(), 5);
    EXPECT_EQ(c.duree, 5);
    EXPECT_EQ(c.total, 17);
    EXPECT_EQ(c.textetotal(), "0:0:17");
    EXPECT_EQ(c.texteduree(), "0:0:5");
}

TEST_F(Jeu, SpanAcrossTheLow32BitsBoundaries) {
    fixesourceheure(litheure);
    const struct {
        std::time_t debut;
        std::time_t fin;
        int32_t debutbas;
        int duree;
    } cas[] = {
        // The low bits pass 2^31: debut is negative as a signed value.
        {std::time_t{0x7FFFFFFF} - 2, std::time_t{0x7FFFFFFF} + 5, 0x7FFFFFFD, 7},
        {std::time_t{0x80000000} + 1, std::time_t{0x80000000} + 4, INT32_MIN + 1, 3},
        // The low bits wrap to 0 between the two readings.
        {std::time_t{0xFFFFFFFF} - 1, std::time_t{0x100000000} + 3, -2, 5},
        // A clock set back.
        {5000, 4935, 5000, -65},
    };
    for (const auto& k : cas) {
        Chrono c;
        heurefixee = k.debut;
        c.demarre();
        EXPECT_EQ(c.debut, k.debutbas);
        heurefixee = k.fin;
        EXPECT_EQ(c.arrete(), k.duree);
        EXPECT_EQ(c.total, k.duree);
    }
}

TEST_F(Jeu, NegativeSpanLowersTheTotal) {
    fixesourceheure(litheure);
    Chrono c;
    heurefixee = 100;
    c.demarre();
    heurefixee = 130;
    c.arrete();
    heurefixee = 200;
    c.demarre();
    heurefixee = 135;
    c.arrete();
    EXPECT_EQ(c.texteduree(), "0:-1:-5");
    EXPECT_EQ(c.total, -35);
}

TEST_F(Jeu, TotalWrapsInsteadOfOverflowing) {
    fixesourceheure(litheure);
    Chrono c;
    c.total = INT32_MAX;
    heurefixee = 10;
    c.demarre();
    heurefixee = 11;
    c.arrete();
    EXPECT_EQ(c.total, INT32_MIN);
}

} // namespace
