/*
 * Decides whether a pawn move is an en passant capture, reading the pieces list and the move
 * number from the game state. The double step that makes a pawn capturable stamps derniertour with
 * the negated move number, and priseenpassant reads that stamp back to check that it is recent
 * enough.
 */
#include <cstdint>

#include "position/accents.h"
#include "position/etat.h"
#include "position/regles.h"
#include "position/requetes.h"

namespace {
const char* const pasbouge =
    "le pion cible n'a pas boug" E_AIGU " au tour pr" E_AIGU "c" E_AIGU "dent";
}

bool priseenpassant(bool trait, Coup coup, Piece*& victime, std::string& message) {
    RefPiece p = pieceen(coup.depart);
    if (p == pieces().end() || p->type != PION) {
        // An empty message tells the caller this is not a pawn's move, unlike the refusals below,
        // which all give a reason.
        message.clear();
        return false;
    }
    const int d = trait ? 1 : -1;
    if (coup.depart.rangee != (trait ? 5 : 4)) {
        message = "mauvaise rang" E_AIGU "e";
        return false;
    }
    if (coup.arrivee.rangee != coup.depart.rangee + d ||
        (coup.arrivee.colonne != coup.depart.colonne + 1 &&
         coup.arrivee.colonne != coup.depart.colonne - 1)) {
        message = "pas le bon mouvement";
        return false;
    }
    // The victim stands beside the departure square on the same row, not on the arrival square.
    RefPiece v = pieceen(Case(coup.arrivee.colonne, coup.depart.rangee));
    if (v == pieces().end() || v->type != PION || v->couleur == trait) {
        message = "pas de pion " A_GRAVE " manger ici";
        return false;
    }
    // Only a negative stamp marks a double step; zero or positive stamps belong to ordinary moves.
    if (v->derniertour >= 0) {
        message = pasbouge;
        return false;
    }
    // 64-bit, so that stamps and move numbers read from a hand-edited file
    // cannot overflow.
    const int64_t t = -static_cast<int64_t>(v->derniertour);
    const int64_t m = trait ? static_cast<int64_t>(partie().tour) - 1 : partie().tour;
    // Example: a stamp of -10 read with tour 11 gives t 10 and, for white, m 10, so the capture is
    // accepted. With tour 12, m becomes 11 and it is refused.
    if (t >= m) {
        victime = &*v;
        message = "Prise en passant ";
        return true;
    }
    message = pasbouge;
    return false;
}

bool enpassantpossible(bool couleur, Coup coup) {
    Piece* victime = nullptr;
    std::string message;
    return priseenpassant(couleur, coup, victime, message);
}
