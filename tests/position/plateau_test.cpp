// The search's bitboard snapshot must answer exactly what the list-based rules
// answer. Random games (fixed seed) walk through many positions; at each one
// every fast answer is compared with the rule it stands for.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "fixtures.h"
#include "position/plateau.h"

namespace {

using essais::cases;

uint64_t masque(const ListeCases& l) {
    uint64_t m = 0;
    for (const Case& c : l)
        if (c.estvalide())
            m |= bitcase(numerocase(c.colonne, c.rangee));
    return m;
}

uint64_t doubles(const ListeCases& l) {
    uint64_t vus = 0, deux = 0;
    for (const Case& c : l) {
        if (!c.estvalide())
            continue;
        const uint64_t b = bitcase(numerocase(c.colonne, c.rangee));
        if (vus & b)
            deux |= b;
        vus |= b;
    }
    return deux;
}

int caseduroi(bool couleur) {
    const RefPiece r = trouvepiece(ROI, couleur);
    return r == pieces().end() ? -1 : numerocase(r->position.colonne, r->position.rangee);
}

struct Bilan {
    int positions = 0;
    int roques = 0;
    int enpassant = 0;
    int promotions = 0;
    int offertes = 0; // positions where a capture en passant was legal
};

class Instantane : public essais::Position {
protected:
    std::ostream nulle{nullptr};

    // Compares every fast answer with its rule in the position as it stands,
    // with partie() set for the side to move.
    void compare(const std::string& ou) {
        ::Plateau b;
        b.construit();
        ASSERT_TRUE(b.regulier) << ou;
        for (bool couleur : {true, false}) {
            EXPECT_EQ(enechecplateau(b, couleur), enechec(couleur)) << ou << " couleur " << couleur;
            EXPECT_EQ(atteintesplateau(b, couleur, -1), masque(casesatteintes(couleur, false)))
                << ou << " couleur " << couleur;
            EXPECT_EQ(atteintesplateau(b, couleur, caseduroi(!couleur)),
                      masque(casesatteintes(couleur, true)))
                << ou << " couleur " << couleur;
        }
        const std::vector<Piece> position = pieces();
        const Partie etat = partie();
        for (std::size_t i = 0; i < position.size(); ++i) {
            const Piece p = pieces()[i];
            if (p.prise)
                continue;
            const ListeCases d = destinations(p);
            EXPECT_EQ(cases(destinationsplateau(b, p)), cases(d)) << ou << " entry " << i;

            PorteeDifferee sansroi(b, !p.couleur, caseduroi(p.couleur));
            PorteeDifferee adverse(b, !p.couleur, -1);
            const Controle k = controlepiece(b, p, sansroi, adverse);
            const ListeCases controle = coupspiece(p, true);
            EXPECT_EQ(k.cases, masque(controle)) << ou << " entry " << i;
            EXPECT_EQ(k.doubles, doubles(controle)) << ou << " entry " << i;
            EXPECT_EQ(k.entrees, static_cast<int>(controle.size())) << ou << " entry " << i;

            // Every generated move, legal or not, is applied alike, and the
            // snapshot updated in place describes the position it leads to.
            if (p.couleur != partie().trait)
                continue;
            for (const Case& arrivee : d) {
                const Coup c(p.position, arrivee);
                const Changements faits = joueplateau(b, c);
                ASSERT_GE(faits.n, 0) << ou << " " << c.texte();
                Piece avant[4];
                for (int j = 0; j < faits.n; ++j)
                    avant[j] = position[faits.indices[j]];
                ::Plateau suivant;
                suivant.suit(b, faits.indices, faits.n, avant);
                EXPECT_TRUE(suivant.decritpieces()) << ou << " " << c.texte();
                const std::vector<Piece> rapide = pieces();
                const Partie etatrapide = partie();
                pieces() = position;
                partie() = etat;
                jouesansmessage(c);
                EXPECT_TRUE(essais::memesvaleurs(rapide, pieces())) << ou << " " << c.texte();
                EXPECT_TRUE(essais::memesvaleurs(etatrapide, partie())) << ou << " " << c.texte();
                pieces() = position;
                partie() = etat;
            }
        }
    }

    // Plays random legal games from the position set up, as the game loop
    // does (trait switched, tour raised before each white move).
    Bilan parties(unsigned graine, int nombre, int longueur) {
        Bilan bilan;
        std::mt19937 alea(graine);
        const std::vector<Piece> debut = pieces();
        for (int n = 0; n < nombre; ++n) {
            pieces() = debut;
            partie() = Partie();
            for (int demi = 0; demi < longueur; ++demi) {
                const bool blanc = demi % 2 == 0;
                partie().trait = blanc;
                if (blanc)
                    ++partie().tour;
                compare("partie " + std::to_string(n) + " demi-coup " + std::to_string(demi));
                ++bilan.positions;
                if (HasFailure())
                    return bilan;

                std::vector<Coup> legaux;
                redirigeconsole(&nulle);
                for (const Piece& p : pieces()) {
                    if (p.prise || p.couleur != blanc)
                        continue;
                    for (const Case& a : destinations(p))
                        if (coupvalide(Coup(p.position, a)))
                            legaux.push_back(Coup(p.position, a));
                }
                redirigeconsole(&sortie);
                if (legaux.empty())
                    break;
                // A capture en passant on offer is taken one time in two, so
                // that the positions after it are walked through too.
                std::vector<Coup> prises;
                for (const Coup& c : legaux) {
                    const RefPiece p = pieceen(c.depart);
                    if (p->type == PION && c.depart.colonne != c.arrivee.colonne &&
                        caselibre(c.arrivee.colonne, c.arrivee.rangee))
                        prises.push_back(c);
                }
                if (!prises.empty())
                    ++bilan.offertes;
                const Coup choisi = !prises.empty() && alea() % 2 == 0
                                        ? prises[alea() % prises.size()]
                                        : legaux[alea() % legaux.size()];
                std::string message;
                joue(choisi, message);
                if (message == "Petit Roque" || message == "Grand Roque")
                    ++bilan.roques;
                if (message == essais::PRISE_EN_PASSANT)
                    ++bilan.enpassant;
                if (message == essais::PION_A_DAME)
                    ++bilan.promotions;
            }
        }
        return bilan;
    }
};

TEST_F(Instantane, PartiesAuHasardDepuisLeDepart) {
    depart();
    const Bilan b = parties(20240601u, 60, 160);
    // The walk went through the rules that matter.
    EXPECT_GT(b.positions, 5000);
    EXPECT_GT(b.promotions, 10);
    EXPECT_GT(b.enpassant, 5);
    EXPECT_GT(b.roques, 3);
}

TEST_F(Instantane, PartiesAuHasardRoquesEtPionsSeulement) {
    // Without minor pieces and queens both sides can castle from the first
    // move, and pawns meet each other sooner.
    depart();
    for (Piece& p : pieces())
        if (p.type == CAVALIER || p.type == FOU || p.type == REINE)
            p.prise = true;
    const Bilan b = parties(77u, 80, 80);
    EXPECT_GT(b.roques, 20);
    EXPECT_GT(b.enpassant, 5);
}

TEST_F(Instantane, PartiesAuHasardRoisEtPions) {
    // Pawns alone: double steps beside enemy pawns, en passant, promotions.
    depart();
    for (Piece& p : pieces())
        if (p.type != PION && p.type != ROI)
            p.prise = true;
    const Bilan b = parties(5u, 60, 100);
    EXPECT_GT(b.enpassant, 5);
    EXPECT_GT(b.promotions, 20);
}

// Positions that random play reaches rarely or never.
struct Montage {
    const char* quoi;
    bool trait;
    int tour;
    std::vector<std::vector<int>> poses; // type, couleur, colonne, rangee, derniertour[, prise]
};

TEST_F(Instantane, PositionsConstruites) {
    // clang-format off
    const Montage montages[] = {
        {"en passant, double pas plus recent que le tour", true, 4,
         {{ROI, 1, 1, 1, 3}, {ROI, 0, 8, 8, 3}, {PION, 1, 5, 5, 2}, {PION, 0, 4, 5, -7}}},
        {"en passant des deux cotes", true, 4,
         {{ROI, 1, 8, 1, 3}, {ROI, 0, 8, 8, 3}, {PION, 1, 2, 5, 2}, {PION, 0, 1, 5, -3}, {PION, 0, 3, 5, -3}}},
        {"en passant depuis la colonne 8", true, 4,
         {{ROI, 1, 1, 1, 3}, {ROI, 0, 1, 8, 3}, {PION, 1, 8, 5, 2}, {PION, 0, 7, 5, -3}}},
        {"en passant noir le meme tour", false, 3,
         {{ROI, 1, 8, 1, 3}, {ROI, 0, 8, 8, 3}, {PION, 0, 4, 4, 2}, {PION, 1, 5, 4, -3}, {PION, 1, 3, 4, -3}}},
        {"en passant qui decouvre le roi", true, 4,
         {{ROI, 1, 1, 5, 2}, {PION, 1, 2, 5, 2}, {PION, 0, 3, 5, -3}, {TOUR, 0, 8, 5, 2}, {ROI, 0, 8, 8, 2}}},
        {"roques, h1 et b1 menacees", true, 6,
         {{ROI, 1, 5, 1, 0}, {TOUR, 1, 1, 1, 0}, {TOUR, 1, 8, 1, 0}, {ROI, 0, 5, 8, 4}, {FOU, 0, 5, 4, 3}}},
        {"roques libres des deux camps", true, 6,
         {{ROI, 1, 5, 1, 0}, {TOUR, 1, 1, 1, 0}, {TOUR, 1, 8, 1, 0}, {PION, 1, 1, 2, 0}, {PION, 1, 8, 2, 0},
          {ROI, 0, 5, 8, 0}, {TOUR, 0, 1, 8, 0}, {TOUR, 0, 8, 8, 0}}},
        {"roi dans une portee", true, 6,
         {{ROI, 1, 5, 1, 0}, {TOUR, 1, 8, 1, 0}, {ROI, 0, 1, 8, 5}, {TOUR, 0, 6, 8, 5}}},
        {"roi prenant une piece defendue", true, 6,
         {{ROI, 1, 5, 1, 3}, {CAVALIER, 0, 5, 2, 0}, {TOUR, 0, 5, 8, 3}, {ROI, 0, 1, 8, 3}}},
        {"ligne qui traverse le roi", true, 6,
         {{ROI, 1, 5, 1, 3}, {TOUR, 0, 1, 1, 3}, {ROI, 0, 8, 8, 3}}},
        {"roi jamais bouge hors de sa colonne", true, 6,
         {{ROI, 1, 4, 1, 0}, {TOUR, 1, 1, 1, 0}, {TOUR, 1, 8, 1, 0}, {ROI, 0, 5, 8, 3}}},
        {"roi jamais bouge hors de sa rangee", true, 6,
         {{ROI, 1, 5, 3, 0}, {TOUR, 1, 8, 3, 0}, {TOUR, 1, 8, 1, 0}, {ROI, 0, 5, 8, 3}}},
        {"tour adverse dans le coin", true, 6,
         {{ROI, 1, 5, 1, 0}, {TOUR, 0, 8, 1, 0}, {ROI, 0, 5, 8, 3}}},
        {"types inconnus et pions au bout", true, 6,
         {{ROI, 1, 8, 1, 3}, {ROI, 0, 8, 8, 3}, {7, 1, 4, 4, 2}, {-1, 0, 4, 5, 2}, {9, 1, 3, 5, 2},
          {PION, 1, 2, 8, 3}, {PION, 0, 6, 1, 3}}},
        {"pieces prises sous des pieces vivantes", true, 6,
         {{ROI, 1, 5, 1, 3}, {REINE, 0, 5, 4, 3, 1}, {ROI, 0, 5, 8, 3}, {FOU, 1, 5, 4, 3}, {TOUR, 0, 5, 6, 3}}},
        {"sans aucun roi", true, 6,
         {{TOUR, 1, 1, 1, 3}, {REINE, 0, 4, 4, 3}, {PION, 1, 5, 5, 3}}},
    };
    // clang-format on
    for (const auto& m : montages) {
        SetUp();
        for (const auto& p : m.poses)
            pose(p[0], p[1] != 0, p[2], p[3], p[4], p.size() > 5 && p[5] != 0);
        partie().trait = m.trait;
        partie().tour = m.tour;
        compare(m.quoi);
        TearDown();
    }
}

TEST_F(Instantane, InstantaneFauxSeVoit) {
    // A snapshot left behind by a move, or told of the wrong pieces, no
    // longer describes the list.
    depart();
    ::Plateau b;
    b.construit();
    EXPECT_TRUE(b.decritpieces());
    const Piece avant = pieces()[8];
    pieces()[8].position = Case(avant.position.colonne, 4);
    EXPECT_FALSE(b.decritpieces());
    const int8_t autre[1] = {9};
    const Piece avantautre[1] = {pieces()[9]};
#ifdef MORVATH_VERIFIE
    // The checking build stops at the faulty update itself.
    EXPECT_DEATH(::Plateau().suit(b, autre, 1, avantautre), "ne decrit plus");
#else
    ::Plateau mal;
    mal.suit(b, autre, 1, avantautre);
    EXPECT_FALSE(mal.decritpieces());
#endif
    const int8_t bon[1] = {8};
    ::Plateau suivant;
    suivant.suit(b, bon, 1, &avant);
    EXPECT_TRUE(suivant.decritpieces());
    // Kings, types and squares count, not only the occupied set.
    for (int champ = 0; champ < 3; ++champ) {
        ::Plateau faux = suivant;
        if (champ == 0)
            faux.roi[1] = -1;
        else if (champ == 1)
            std::swap(faux.genre[1][PION], faux.genre[1][CAVALIER]);
        else
            std::swap(faux.occupant[0], faux.occupant[1]);
        EXPECT_FALSE(faux.decritpieces()) << "champ " << champ;
    }
}

TEST_F(Instantane, PositionIrreguliereReprendLesRegles) {
    // Two pieces on one square: the snapshot says so, and the fast answers
    // fall back to the rules.
    depart();
    pieces()[12].position = Case(4, 4);
    pieces()[13].position = Case(4, 4);
    partie().tour = 1;
    ::Plateau b;
    b.construit();
    EXPECT_FALSE(b.regulier);
    for (const Piece& p : pieces())
        if (!p.prise) {
            EXPECT_EQ(cases(destinationsplateau(b, p)), cases(destinations(p)));
        }
    EXPECT_EQ(enechecplateau(b, true), enechec(true));
}

} // namespace
