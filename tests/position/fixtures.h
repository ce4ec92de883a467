#pragma once
// Shared helpers of the position tests: a fixture that starts every test from
// an empty board, captures the console, and checks afterwards that no rule left
// a re-entry counter raised.

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "commun/essai.h"
#include "position/accents.h"
#include "position/case.h"
#include "position/console.h"
#include "position/coup.h"
#include "position/etat.h"
#include "position/generation.h"
#include "position/listes.h"
#include "position/partie.h"
#include "position/piece.h"
#include "position/regles.h"
#include "position/requetes.h"

inline void PrintTo(const Piece& p, std::ostream* os) {
    *os << "{type " << p.type << (p.couleur ? " blanc" : " noir") << (p.prise ? " pris" : "")
        << " dt " << p.derniertour << " en (" << p.position.colonne << "," << p.position.rangee
        << ")}";
}

namespace essais {

// Rule texts, in stored form.
inline const std::string PAS_BOUGE =
    "le pion cible n'a pas boug" E_AIGU " au tour pr" E_AIGU "c" E_AIGU "dent";
inline const std::string PAS_DE_PION = "pas de pion " A_GRAVE " manger ici";
inline const std::string MAUVAISE_RANGEE = "mauvaise rang" E_AIGU "e";
inline const std::string PAS_BON_MOUVEMENT = "pas le bon mouvement";
inline const std::string PRISE_EN_PASSANT = "Prise en passant ";
inline const std::string PION_A_DAME = "pion " A_GRAVE " dame ";
inline const std::string DOUBLE_PAS = "pion avance de deux cases ";

inline const std::string R_NON_TROUVEE = " pi" E_GRAVE "ce non trouv" E_AIGU "e";
inline const std::string R_RANGEE = " pas la bonne rang" E_AIGU "e";
inline const std::string R_COMPAGNE = " compagne non trouv" E_AIGU "e";
inline const std::string R_ROI_BOUGE = " le roi a boug" E_AIGU;
inline const std::string R_TOUR_BOUGE = " la tour a boug" E_AIGU;
inline const std::string R_ILLICITE = " illicite";
inline const std::string R_OCCUPEES = " cases occup" E_AIGU "es entre roi et tour";
inline const std::string R_MENACEE = " une case est menac" E_AIGU "e";

inline std::vector<Case> cases(const ListeCases& l) {
    return std::vector<Case>(l.begin(), l.end());
}
inline std::vector<Piece> copies(const ListePieces& l) {
    return std::vector<Piece>(l.begin(), l.end());
}

inline Coup coup(int c1, int r1, int c2, int r2) {
    return Coup(Case(c1, r1), Case(c2, r2));
}

// Piece equality leaves derniertour out; a restore must keep it too.
inline bool memesvaleurs(const Piece& a, const Piece& b) {
    return a == b && a.derniertour == b.derniertour;
}
inline bool memesvaleurs(const std::vector<Piece>& a, const std::vector<Piece>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!memesvaleurs(a[i], b[i]))
            return false;
    return true;
}
inline bool memesvaleurs(const Partie& a, const Partie& b) {
    return a.verbosite == b.verbosite && a.profondeur == b.profondeur && a.humain == b.humain &&
           a.trait == b.trait && a.roqueblancs == b.roqueblancs && a.roquenoirs == b.roquenoirs &&
           a.tour == b.tour;
}

inline Etape etape() {
    return Etape(ListePieces(pieces().begin(), pieces().end()), partie());
}

// Every test starts from an empty board, a fresh game state, an empty history
// and the console writing into `sortie` (EssaiIsole).
class Position : public EssaiIsole {
protected:
    // ajoutepiece, with derniertour 0 unless given.
    int pose(int type, bool couleur, int colonne, int rangee, int derniertour = 0,
             bool prise = false) {
        return ajoutepiece(type, couleur, colonne, rangee, derniertour, prise);
    }
    Piece& en(int i) { return pieces()[static_cast<std::size_t>(i)]; }
};

} // namespace essais
