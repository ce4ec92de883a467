/*
 * Squares with column and row each from 1 to 8. Each setter answers true when it refuses a value
 * and leaves the square unchanged.
 */
#include "position/case.h"

bool Case::fixecolonne(int valeur) {
    if (valeur < 1 || valeur > 8) return true;
    colonne = valeur;
    return false;
}

bool Case::fixerangee(int valeur) {
    if (valeur < 1 || valeur > 8) return true;
    rangee = valeur;
    return false;
}

bool Case::fixecolonne(char lettre) {
    const int code = static_cast<signed char>(lettre);
    // Codes above 96 are read as lower case, so 'a' gives 1; otherwise 'A' gives 1. Bytes above
    // 127 turn negative and are refused.
    return fixecolonne(code > 96 ? code - 96 : code - 64);
}

bool Case::fixerangee(char chiffre) {
    return fixerangee(static_cast<signed char>(chiffre) - 48);
}

std::string Case::texte() const {
    std::string t(2, '\0');
    // Always an upper-case letter, so column 1 gives 'A'.
    t[0] = static_cast<char>(static_cast<unsigned>(colonne + 64) & 0xFFu);
    t[1] = static_cast<char>(static_cast<unsigned>(rangee + 48) & 0xFFu);
    return t;
}
