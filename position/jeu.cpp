/*
 * Plays a move on the live state, checks a move's legality by playing it and undoing it, and
 * counts how often the current position has occurred. joue changes pieces() in place and always
 * returns 0. coupvalide saves copies of pieces() and partie(), calls joue, asks enechec, then
 * restores both.
 */
#include "position/accents.h"
#include "position/console.h"
#include "position/entiers.h"
#include "position/etat.h"
#include "position/generation.h"
#include "position/regles.h"
#include "position/requetes.h"

namespace {
// The move number stamped on a pawn's double step, negated without overflow.
int32_t negatif(int32_t tour) { return oppose32(tour); }
} // namespace

int joue(Coup coup, std::string& message) {
    std::vector<Piece>& liste = pieces();
    RefPiece cible = pieceen(coup.arrivee);
    // The arrival square is marked taken before the mover is looked up, so the mark is set even
    // when the departure square is empty.
    if (cible != liste.end()) cible->prise = true;
    RefPiece p = pieceen(coup.depart);
    if (p == liste.end()) {
        message.clear();
        return 0;
    }
    const int32_t tour = partie().tour;
    const bool blanc = p->couleur;
    if (p->type == PION && coup.depart.rangee == (blanc ? 2 : 7) &&
        coup.arrivee.rangee == (blanc ? 4 : 5) && coup.depart.colonne == coup.arrivee.colonne) {
        message = "pion avance de deux cases ";
        p->position = coup.arrivee;
        // Example: a double step at tour 10 stores -10, which priseenpassant reads back as 10. The
        // early return skips the promotion, en passant and castling tests.
        p->derniertour = negatif(tour);
        return 0;
    }
    if (coup.estpromotion()) {
        p->type = REINE;
        message = "pion " A_GRAVE " dame ";
    } else {
        Piece* victime = nullptr;
        if (priseenpassant(partie().trait, coup, victime, message)) {
            victime->prise = true;
        } else {
            message.clear();
            Piece* compagne = nullptr;
            Case destinationtour;
            if (roque(coup, message, compagne, destinationtour)) {
                compagne->position = destinationtour;
                // The rook gets the same stamp as the king, and the castling tour is recorded for
                // the side to move.
                compagne->derniertour = tour;
                if (partie().trait)
                    partie().roqueblancs = tour;
                else
                    partie().roquenoirs = tour;
            } else {
                message.clear();
            }
        }
    }
    p->position = coup.arrivee;
    p->derniertour = tour;
    return 0;
}

int jouesansmessage(Coup coup) {
    std::string message;
    return joue(coup, message);
}

bool coupvalide(Coup coup) {
    auto refuse = [] {
        console() << "Mouvement impossible" << "\n";
        return false;
    };
    std::vector<Piece>& liste = pieces();
    RefPiece p = pieceen(coup.depart);
    if (p == liste.end() || p->couleur != partie().trait) return refuse();
    const ListeCases cases = destinations(*p);
    if (cases.empty() || absente(cases, coup.arrivee)) return refuse();
    const bool couleur = p->couleur;
    const ListePieces copie(liste.begin(), liste.end());
    const Partie copiejeu = partie();
    jouesansmessage(coup);
    const bool attaque = enechec(couleur);
    partie() = copiejeu;
    // Assigning a list of the same length keeps its storage, so pointers into pieces() stay valid
    // after the trial.
    liste.assign(copie.begin(), copie.end());
    if (attaque) return refuse();
    return true;
}

int repetitions() {
    const std::vector<Etape>& h = historique();
    const std::size_t n = h.size();
    if (n < 2) return 1;
    int compte = 1;
    const std::vector<Piece>& liste = pieces();
    // The loop starts at n-2, so the newest entry is skipped, and the initial 1 counts the current
    // position. Example: with three entries, h[1] and h[0] are compared.
    for (std::size_t i = n - 1; i-- > 0;)
        if (memespieces(h[i].first, liste)) ++compte;
    return compte;
}
