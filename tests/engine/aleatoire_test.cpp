// The program's own generator: its formula, its seeding from rand() at the
// first draw, and the exact number of values that aleaentre and melange draw
// (the search's tree depends on every one of them).

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "outils.h"

namespace {

using essaismoteur::suivant;

class Generateur : public ::testing::Test {
protected:
    void SetUp() override { reinitialisetout(); } // seeds with 1
};

TEST_F(Generateur, FromStateOneTheNextTwoValuesAreKnown) {
    EXPECT_EQ(aleatoire(), 1103527590);
    EXPECT_EQ(aleatoire(), 377401576);
    EXPECT_EQ(etat, 377401576u);
}

// The product and the sum wrap on the unsigned 32-bit state before the
// remainder: states whose step passes 2^32, and one whose wrapped value lies
// at or above 2^31 - 1, where the second remainder matters.
TEST_F(Generateur, StepWrapsInThirtyTwoBitsThenTakesTheRemainder) {
    struct Cas {
        uint32_t depart;
        uint32_t attendu;
    };
    // 0: 12345. 0xFFFFFFFF: (-1103515245 + 12345) mod 2^32 = 3191464396,
    // minus 2^31 - 1 = 1043980749.
    const Cas cas[] = {{0u, 12345u}, {0xFFFFFFFFu, 1043980749u}};
    for (const Cas& c : cas) {
        etat = c.depart;
        EXPECT_EQ(aleatoire(), static_cast<int>(c.attendu)) << c.depart;
    }
    // A long run from a state above 2^31 agrees step by step, and every value
    // lies in 0 .. 2147483646.
    etat = 0xDEADBEEFu;
    uint32_t e = 0xDEADBEEFu;
    for (int i = 0; i < 10000; ++i) {
        e = suivant(e);
        const int v = aleatoire();
        ASSERT_EQ(static_cast<uint32_t>(v), e) << "draw " << i;
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 2147483646);
    }
}

TEST_F(Generateur, TheFirstDrawTakesItsSeedFromRandOnce) {
    std::srand(4242);
    const int premier = std::rand();
    const int second = std::rand();
    std::srand(4242);
    graineprise = false;
    const int v = aleatoire();
    EXPECT_EQ(graine, premier);
    EXPECT_EQ(static_cast<uint32_t>(v), suivant(static_cast<uint32_t>(premier)));
    aleatoire();
    aleatoire();
    EXPECT_EQ(graine, premier); // later draws keep the seed
    EXPECT_EQ(std::rand(), second) << "rand() was called more than once";
}

TEST_F(Generateur, AleaentreDrawsOneValueEvenForASingleChoice) {
    for (int i : {0, 1, 7, 31, -5}) {
        const uint32_t avant = etat;
        EXPECT_EQ(aleaentre(i, i + 1), i);
        EXPECT_EQ(etat, suivant(avant)) << i;
    }
}

TEST_F(Generateur, AleaentreAddsTheRemainderToTheLowerEnd) {
    // From state 1 the value is 1103527590: modulo 10 it is 0, modulo 7 it is 4.
    EXPECT_EQ(aleaentre(0, 10), 0);
    fixegraine(1);
    EXPECT_EQ(aleaentre(5, 12), 9);
    fixegraine(1);
    EXPECT_EQ(aleaentre(-3, 4), 1);
}

// Every width a shuffle can ask for (lists of pieces and of squares, and
// beyond), with values from the whole range, the largest included.
TEST_F(Generateur, AleaentreIsExactForEveryWidth) {
    uint32_t e = 987654321u;
    for (int largeur = 1; largeur <= 200; ++largeur) {
        for (int k = 0; k < 300; ++k) {
            etat = e;
            e = suivant(e);
            const int a = k % 3 == 0 ? 0 : k;
            ASSERT_EQ(aleaentre(a, a + largeur), a + static_cast<int>(e % static_cast<uint32_t>(largeur)))
                << "width " << largeur << " value " << e;
        }
    }
    // Values near the top of the range (2147483646), from states found by a
    // scan.
    int vus = 0;
    for (uint32_t s = 1; vus < 50; s += 7919u) {
        const uint32_t v = suivant(s);
        if (v < 2147000000u) continue;
        ++vus;
        for (int largeur : {1, 2, 3, 7, 31, 32, 33, 63, 64, 65, 100}) {
            etat = s;
            ASSERT_EQ(aleaentre(0, largeur), static_cast<int>(v % static_cast<uint32_t>(largeur))) << v;
        }
    }
}

TEST_F(Generateur, MelangeDrawsExactlyOneValuePerElement) {
    for (int n : {0, 1, 2, 3, 32, 64}) {
        fixegraine(77);
        uint32_t attendu = 77;
        for (int i = 0; i < n; ++i) attendu = suivant(attendu);
        std::vector<int> liste(static_cast<std::size_t>(n));
        std::iota(liste.begin(), liste.end(), 0);
        melange(liste);
        EXPECT_EQ(etat, attendu) << n << " elements";
        std::vector<int> tries = liste;
        std::sort(tries.begin(), tries.end());
        for (int i = 0; i < n; ++i) EXPECT_EQ(tries[static_cast<std::size_t>(i)], i) << "not a permutation";
    }
}

// Forward: step i exchanges element i with one drawn in [i, n).
TEST_F(Generateur, MelangeExchangesEachPlaceWithOneAtOrAfterIt) {
    fixegraine(123456);
    uint32_t e = 123456;
    std::vector<int> attendu(20);
    std::iota(attendu.begin(), attendu.end(), 0);
    const int n = static_cast<int>(attendu.size());
    for (int i = 0; i < n; ++i) {
        e = suivant(e);
        const int j = i + static_cast<int>(e % static_cast<uint32_t>(n - i));
        std::swap(attendu[static_cast<std::size_t>(i)], attendu[static_cast<std::size_t>(j)]);
    }
    std::vector<int> liste(20);
    std::iota(liste.begin(), liste.end(), 0);
    melange(liste);
    EXPECT_EQ(liste, attendu);
}

} // namespace
