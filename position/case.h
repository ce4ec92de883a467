#pragma once
#include <cstdint>
#include <string>

// True when both coordinates lie in 1..8.
inline bool surechiquier(int colonne, int rangee) {
    return colonne >= 1 && colonne <= 8 && rangee >= 1 && rangee <= 8;
}

// A square: column 1..8 (files A..H) and row 1..8; (0,0) is the unset square.
// Values off the board are allowed (generators build candidates beyond the
// edges); only the setters refuse them.
struct Case {
    int32_t colonne = 0;
    int32_t rangee = 0;

    Case() = default;
    Case(int32_t c, int32_t r) : colonne(c), rangee(r) {}

    bool operator==(const Case& autre) const {
        return colonne == autre.colonne && rangee == autre.rangee;
    }
    bool estvalide() const { return surechiquier(colonne, rangee); }

    // The setters answer true when they REFUSE the value and leave the field.
    bool fixecolonne(int valeur);
    bool fixerangee(int valeur);
    bool fixecolonne(char lettre);
    bool fixerangee(char chiffre);

    int donnecolonne() const { return colonne; }
    int donnerangee() const { return rangee; }
    char lettre() const { return static_cast<char>(colonne + 64); }
    char chiffre() const { return static_cast<char>(rangee + 48); }
    std::string texte() const;
};
