#include "engine/recherche.h"

#include <string>

#include "engine/aleatoire.h"
#include "engine/evaluation.h"
#include "position/console.h"
#include "position/entiers.h"
#include "position/etat.h"
#include "position/generation.h"
#include "position/regles.h"

int nbnoeuds = 0;

namespace {

constexpr int MAT = 1000000;
constexpr int NUL = 10;

// The destinations of a piece of the side to move, generated with the game
// state that joue will see when it plays them (side to move in trait, move
// number raised for a white mover), so that the en passant captures listed
// are exactly those joue performs.
ListeCases destinationsaujoueur(const Piece& p, Partie& etat) {
    const bool trait = etat.trait;
    const int32_t tour = etat.tour;
    etat.trait = !trait;
    if (etat.trait) etat.tour = plus32(tour, 1);
    ListeCases cases = destinations(p);
    etat.trait = trait;
    etat.tour = tour;
    return cases;
}

void trace(int niveau, int valeur, const Coup& coup) {
    const int verbosite = partie().verbosite;
    if (niveau == 0 && verbosite > 1)
        console() << "[nd0 " << valeur << " " << coup.texte() << "]";
    else if (niveau > 0 && verbosite > 3)
        console() << "[" << valeur << " " << coup.texte() << "]";
}

} // namespace

int Noeud::cherche() {
    Partie& etatjeu = partie();
    if (niveau >= etatjeu.profondeur) {
        const int32_t b = bilan(couleur);
        valeur = minimise ? b : oppose32(b);
    } else {
        const int borne = valeur;
        valeur = minimise ? MAT : -MAT;
        bool uncoupcherche = false;

        std::vector<Piece>& liste = pieces();
        std::vector<Etape>& histoire = historique();
        // The pieces are visited through pointers into pieces(): every tried
        // move is undone in the same storage, so they stay valid.
        PetiteListe<Piece*, 32> ordre;
        for (Piece& p : liste) ordre.push_back(&p);
        melange(ordre);

        for (Piece* p : ordre) {
            if (p->couleur == couleur || p->prise) continue;
            ListeCases cases = destinationsaujoueur(*p, etatjeu);
            melange(cases);
            for (const Case& d : cases) {
                const ListePieces sauvepieces(liste.begin(), liste.end());
                const Partie sauvepartie = etatjeu;
                const std::size_t longueur = histoire.size();

                const Coup essai(p->position, d);
                etatjeu.trait = !etatjeu.trait;
                if (etatjeu.trait) etatjeu.tour = plus32(etatjeu.tour, 1);
                jouesansmessage(essai);
                histoire.emplace_back(ListePieces(liste.begin(), liste.end()), etatjeu);
                const int rep = repetitions();

                Noeud enfant(!couleur, !minimise, valeur, niveau + 1, essai);
                const bool legal = !enechec(!couleur);
                if (legal && rep > 1) {
                    enfant.valeur = NUL;
                } else if (legal) {
                    ++nbnoeuds;
                    enfant.cherche();
                    uncoupcherche = true;
                }
                trace(niveau, enfant.valeur, essai);

                const int avant = valeur;
                valeur = minimise ? (enfant.valeur < avant ? enfant.valeur : avant)
                                  : (enfant.valeur > avant ? enfant.valeur : avant);
                if (niveau == 0 && valeur != avant) coup = essai;
                const bool coupe = minimise ? valeur < borne : valeur > borne;

                histoire.resize(longueur);
                etatjeu = sauvepartie;
                liste.assign(sauvepieces.begin(), sauvepieces.end());
                if (coupe) break;
            }
        }

        if (uncoupcherche) {
            coup.pat = false;
        } else if (!enechec(!couleur)) {
            coup.pat = true;
            valeur = NUL;
        } else {
            coup.pat = false;
        }
    }
    coup.meneaumat = valeur == MAT ? 1 : (valeur == -MAT ? -1 : 0);
    return coup.meneaumat;
}

Coup meilleurcoup(bool couleur) {
    const Partie sauve = partie();
    if (partie().trait) partie().tour = moins32(partie().tour, 1);
    Noeud racine(!couleur, false, MAT, 0, Coup());
    partie().trait = !partie().trait;
    nbnoeuds = 0;
    racine.cherche();
    if (partie().verbosite > 1) {
        console() << "Nombre de noeuds \xC3\x83\xC2\xA9valu\xC3\x83\xC2\xA9s " << nbnoeuds << "\n";
        console() << "Valeur " << racine.valeur << " pour ";
    }
    partie() = sauve;
    return racine.coup;
}
