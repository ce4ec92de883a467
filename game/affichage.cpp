/*
 * Prints the game's state to the console: the options, the board as one list of pieces per colour,
 * and single moves with their flags. afficheechiquier and listecomplete both go through
 * listepieces, which differ only in whether captured pieces are shown. Piece names come from
 * nomspieces(), looked up by type.
 */
#include "game/affichage.h"

#include "position/accents.h"
#include "position/console.h"
#include "position/etat.h"
#include "position/requetes.h"

const std::string separateur = std::string(58, '-') + "\n";

void afficheoptions() {
    const Partie& p = partie();
    // Any nonzero verbosity prints its level out of 4; zero prints the short form.
    if (p.verbosite != 0)
        console() << "Affichage verbeux on " << p.verbosite << "/4" << "\n";
    else
        console() << "Affichage mini on " << "\n";
    console() << "Profondeur d'analyse " << p.profondeur << "\n";
    console() << "Humain Joue les " << p.couleurhumain() << "\n";
}

void afficheechiquier() {
    console() << separateur;
    console() << "Blancs" << "\n";
    // avecprises is false here, so captured pieces stay off the board display.
    listepieces(true, false);
    console() << "Noirs " << "\n";
    listepieces(false, false);
}

void listepieces(bool couleur, bool avecprises) {
    for (const Piece& p : pieces()) {
        // A type without a name prints an empty one (and the map gains it).
        if (p.couleur != couleur || (p.prise && !avecprises)) continue;
        console() << "(" << p.position.lettre() << p.position.rangee << ")"
                  << nomspieces()[p.type] << " ";
    }
    console() << "\n";
}

void listecomplete(bool couleur) { listepieces(couleur, true); }

void affichecoup(Coup coup) {
    const RefPiece p = pieceen(coup.depart);
    if (p == pieces().end()) {
        console() << "mouvement invalide ";
        return;
    }
    console() << nomspieces()[p->type] + " " + coup.texte() + "\n";
}

void affichedetail(Coup coup) {
    affichecoup(coup);
    console() << (coup.mat ? "est mat" : "n'est pas mat") << "\n";
    console() << (coup.pat ? "est pat" : "n'est pas pat") << "\n";
    // Any value other than 0 and 1, such as the -1 the search sets for a mate against the
    // searching side, reads as a losing mate.
    if (coup.meneaumat == 0)
        console() << "Ne m" E_GRAVE "ne pas au mat";
    else if (coup.meneaumat == 1)
        console() << "M" E_GRAVE "ne au mat gagnant";
    else
        console() << "M" E_GRAVE "ne au mat perdant";
    console() << "\n";
}
