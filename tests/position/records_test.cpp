// Squares, moves and pieces.

#include <gtest/gtest.h>

#include <string>

#include "fixtures.h"

namespace {

// One row for a character setter: the input, whether the setter is expected to return true (true
// means refused, false means accepted), and the field value it should leave.
struct SetterCar {
    char entree;
    bool refuse;
    int valeur; // the field afterwards (starts at 3)
};

// Each character from A to H, upper or lower case, sets columns 1 to 8. The characters just
// outside that range ('`', '@', 'i', 'I'), digits, space and 'z' are refused, so the column stays
// at 3 and the row is never touched.
TEST(Case, FixecolonneParLettre) {
    const SetterCar cas[] = {
        {'a', false, 1}, {'A', false, 1}, {'c', false, 3}, {'E', false, 5}, {'h', false, 8},
        {'H', false, 8}, {'i', true, 3},  {'I', true, 3},  {'`', true, 3},  {'@', true, 3},
        {'0', true, 3},  {'5', true, 3},  {' ', true, 3},  {'z', true, 3},
    };
    for (const auto& c : cas) {
        Case k(3, 3);
        EXPECT_EQ(k.fixecolonne(c.entree), c.refuse) << "'" << c.entree << "'";
        EXPECT_EQ(k.colonne, c.valeur) << "'" << c.entree << "'";
        EXPECT_EQ(k.rangee, 3);
    }
}

// Only the digits '1' to '8' are accepted, as rows 1 to 8. The digits '0' and '9', the character
// '/' just before '0', and any letter are refused, and the row stays at 3.
TEST(Case, FixerangeeParChiffre) {
    const SetterCar cas[] = {
        {'0', true, 3}, {'1', false, 1}, {'4', false, 4}, {'8', false, 8},
        {'9', true, 3}, {'a', true, 3},  {'A', true, 3},  {'/', true, 3},
    };
    for (const auto& c : cas) {
        Case k(3, 3);
        EXPECT_EQ(k.fixerangee(c.entree), c.refuse) << "'" << c.entree << "'";
        EXPECT_EQ(k.rangee, c.valeur) << "'" << c.entree << "'";
        EXPECT_EQ(k.colonne, 3);
    }
}

// Every byte from 128 to 255 is refused by both setters; where char is signed these bytes are
// negative. Both fields keep the values they were built with.
TEST(Case, OctetsHautsRefusesParLesDeuxSetters) {
    for (int code = 128; code < 256; ++code) {
        Case k(2, 6);
        const char ch = static_cast<char>(code);
        EXPECT_TRUE(k.fixecolonne(ch)) << code;
        EXPECT_TRUE(k.fixerangee(ch)) << code;
        EXPECT_EQ(k.colonne, 2);
        EXPECT_EQ(k.rangee, 6);
    }
}

// The int overloads accept 1 to 8 on each axis. The values 0, 9 and -1 are refused and leave the
// field at 4, in the same way as the character setters.
TEST(Case, SettersEntiers) {
    struct {
        int valeur;
        bool refuse;
    } cas[] = {{0, true}, {9, true}, {-1, true}, {1, false}, {8, false}, {5, false}};
    for (const auto& c : cas) {
        Case k(4, 4);
        EXPECT_EQ(k.fixecolonne(c.valeur), c.refuse) << c.valeur;
        EXPECT_EQ(k.colonne, c.refuse ? 4 : c.valeur);
        EXPECT_EQ(k.fixerangee(c.valeur), c.refuse) << c.valeur;
        EXPECT_EQ(k.rangee, c.refuse ? 4 : c.valeur);
    }
    // A refusal after an acceptance leaves the accepted value.
    Case k;
    EXPECT_FALSE(k.fixecolonne(7));
    EXPECT_TRUE(k.fixecolonne(9));
    EXPECT_EQ(k.donnecolonne(), 7);
    EXPECT_FALSE(k.fixerangee('2'));
    EXPECT_TRUE(k.fixerangee('9'));
    EXPECT_EQ(k.donnerangee(), 2);
}

// The constructor stores any value as given, so Case(9, 0) exists. Only estvalide reports whether
// both coordinates lie in 1 to 8.
TEST(Case, ConstructionEtValidite) {
    const Case vide;
    EXPECT_EQ(vide.colonne, 0);
    EXPECT_EQ(vide.rangee, 0);
    EXPECT_FALSE(vide.estvalide());
    const Case horsjeu(9, 0); // built without complaint
    EXPECT_EQ(horsjeu.colonne, 9);
    EXPECT_EQ(horsjeu.rangee, 0);
    EXPECT_FALSE(horsjeu.estvalide());
    EXPECT_TRUE(Case(1, 1).estvalide());
    EXPECT_TRUE(Case(8, 8).estvalide());
    EXPECT_FALSE(Case(1, 9).estvalide());
    EXPECT_TRUE(Case(3, 4) == Case(3, 4));
    EXPECT_FALSE(Case(3, 4) == Case(4, 3));
}

// Each coordinate must lie in 1 to 8, and negative values are refused like 0 or 9.
TEST(Case, Surechiquier) {
    EXPECT_TRUE(surechiquier(1, 1));
    EXPECT_TRUE(surechiquier(8, 8));
    EXPECT_FALSE(surechiquier(0, 4));
    EXPECT_FALSE(surechiquier(4, 0));
    EXPECT_FALSE(surechiquier(9, 4));
    EXPECT_FALSE(surechiquier(4, 9));
    EXPECT_FALSE(surechiquier(-3, 2));
}

// The letter is '@' plus the column and the digit is '0' plus the row, as (5,2) giving "E2" and
// (-1,-1) giving "?/" show. For (192,209) the codes are 64+192=256, which gives byte 0, and
// 48+209=257, which gives byte 1.
TEST(Case, Textes) {
    struct {
        Case c;
        std::string texte;
    } cas[] = {
        {Case(5, 2), "E2"},
        {Case(1, 1), "A1"},
        {Case(8, 8), "H8"},
        {Case(), "@0"},
        {Case(9, 0), "I0"},
        {Case(-1, -1), "?/"},
        {Case(192, 209), std::string("\0\x01", 2)}, // codes taken modulo 256
    };
    for (const auto& c : cas)
        EXPECT_EQ(c.c.texte(), c.texte) << c.c.colonne << "," << c.c.rangee;
    EXPECT_EQ(Case(3, 7).lettre(), 'C');
    EXPECT_EQ(Case(3, 7).chiffre(), '7');
}

// A default move prints two default squares separated by a space. Copy construction and assignment
// must keep mat, pat and meneaumat as well as the two squares.
TEST(Coup, ConstructionEtTexte) {
    const Coup vide;
    EXPECT_EQ(vide.texte(), "@0 @0");
    EXPECT_FALSE(vide.mat);
    EXPECT_FALSE(vide.pat);
    EXPECT_EQ(vide.meneaumat, 0);

    const Coup c(Case(5, 2), Case(5, 4));
    EXPECT_EQ(c.texte(), "E2 E4");
    EXPECT_TRUE(c.depart == Case(5, 2));
    EXPECT_TRUE(c.arrivee == Case(5, 4));
    EXPECT_FALSE(c.mat);
    EXPECT_FALSE(c.pat);
    EXPECT_EQ(c.meneaumat, 0);

    Coup marque = c;
    marque.mat = true;
    marque.pat = true;
    marque.meneaumat = -1;
    Coup copie(marque);
    Coup affecte;
    affecte = marque;
    for (const Coup* k : {&copie, &affecte}) {
        EXPECT_TRUE(k->mat);
        EXPECT_TRUE(k->pat);
        EXPECT_EQ(k->meneaumat, -1);
        EXPECT_EQ(k->texte(), "E2 E4");
    }
}

// A move is valid only if both squares are on the board. Each row breaks one coordinate, except
// the last row, which is a default move with every coordinate at 0.
TEST(Coup, Estvalide) {
    struct {
        Coup c;
        bool valide;
    } cas[] = {
        {essais::coup(1, 1, 8, 8), true},
        {essais::coup(0, 1, 8, 8), false},
        {essais::coup(1, 0, 8, 8), false},
        {essais::coup(1, 1, 9, 8), false},
        {essais::coup(1, 1, 8, 9), false},
        {essais::coup(9, 1, 0, 0), false},
        {Coup(), false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(c.c.estvalide(), c.valide) << c.c.texte();
}

// The arguments come in the order type, colour, taken, derniertour, column, row, which is not the
// order that pose uses.
Piece piece(int type, bool couleur, bool prise, int dt, int c, int r) {
    Piece p;
    p.type = type;
    p.couleur = couleur;
    p.prise = prise;
    p.derniertour = dt;
    p.position = Case(c, r);
    return p;
}

// A default Piece is a white PION, not taken, with derniertour 0, standing on the default square
// (0,0).
TEST(Piece, ValeursParDefaut) {
    const Piece p;
    EXPECT_EQ(p.type, PION);
    EXPECT_TRUE(p.couleur);
    EXPECT_FALSE(p.prise);
    EXPECT_EQ(p.derniertour, 0);
    EXPECT_TRUE(p.position == Case());
}

// == compares type, colour, prise and position, and ignores derniertour, so 4 and -9 still compare
// equal. != must always be the exact negation of ==.
TEST(Piece, EgaliteIgnoreDerniertourSeulement) {
    const Piece base = piece(FOU, false, false, 4, 3, 6);
    struct {
        const char* quoi;
        Piece autre;
        bool egal;
    } cas[] = {
        {"identique", base, true},
        {"derniertour", piece(FOU, false, false, -9, 3, 6), true},
        {"type", piece(TOUR, false, false, 4, 3, 6), false},
        {"couleur", piece(FOU, true, false, 4, 3, 6), false},
        {"prise", piece(FOU, false, true, 4, 3, 6), false},
        {"colonne", piece(FOU, false, false, 4, 4, 6), false},
        {"rangee", piece(FOU, false, false, 4, 3, 5), false},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(base == c.autre, c.egal) << c.quoi;
        EXPECT_EQ(base != c.autre, !c.egal) << c.quoi;
    }
}

// Because == ignores derniertour, memesvaleurs is needed to show that the -7 survives copying.
TEST(Piece, CopieGardeTousLesChamps) {
    const Piece p = piece(REINE, false, true, -7, 2, 5);
    Piece copie(p);
    Piece affecte;
    affecte = p;
    EXPECT_TRUE(essais::memesvaleurs(copie, p));
    EXPECT_TRUE(essais::memesvaleurs(affecte, p));
}

// Each row gives a type and its expected valeur. fixetype stores even -1 and 100 unchanged. Those
// two types, and type 6, are worth 0, and types 0 and 5 share the value 10.
TEST(Piece, Valeur) {
    const int attendues[][2] = {{-1, 0}, {0, 10}, {1, 30}, {2, 30}, {3, 50},
                                {4, 90}, {5, 10}, {6, 0},  {100, 0}};
    for (const auto& a : attendues) {
        Piece p;
        p.fixetype(a[0]);
        EXPECT_EQ(p.donnetype(), a[0]);
        EXPECT_EQ(p.valeur(), a[1]) << "type " << a[0];
    }
}

} // namespace
