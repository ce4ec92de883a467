#include "game/saisie.h"

#include <string>

#include "game/affichage.h"
#include "game/fichiers.h"
#include "game/profondeur.h"
#include "position/accents.h"
#include "position/console.h"
#include "position/etat.h"
#include "position/regles.h"

char liscaractere(std::istream& entree) {
    console().vide(); // the prompts end without a newline
    const std::istream::int_type c = entree.get();
    if (c == std::istream::traits_type::eof()) return 0;
    return std::istream::traits_type::to_char_type(c);
}

bool estcommande(char& ch) {
    ch = majuscule(ch);
    return ch == '+' || ch == '-' || ch == 'L' || ch == 'R' || ch == 'S';
}

bool liscase(char& ch, Case& c, std::istream& entree) {
    ch = liscaractere(entree);
    if (estcommande(ch)) {
        liscaractere(entree);
        return true;
    }
    bool accepte = true;
    if (c.fixecolonne(ch)) {
        console() << std::string(1, ch) << " N'est pas dans [A-H]" << "\n";
        accepte = false;
    }
    // The row is read even after a refused letter, so that the entry is
    // consumed as a whole.
    ch = liscaractere(entree);
    if (c.fixerangee(ch)) {
        console() << std::string(1, ch) << " N'est pas dans [1-8]" << "\n";
        accepte = false;
    }
    liscaractere(entree);
    return accepte;
}

Coup couphumain(std::istream& entree) {
    // Not cleared between attempts: a retry only replaces the squares that
    // were accepted.
    Coup coup;
    char ch = 0;
    for (;;) {
        Case origine;
        Case destination;
        bool origineacceptee;
        for (;;) {
            origine = Case();
            destination = Case();
            console() << "Taper R pour revenir au tour pr" E_AIGU "c" E_AIGU
                         "dent, sinon c'est " A_GRAVE " vous : ";
            origineacceptee = liscase(ch, origine, entree);
            // Also catches a command typed as the second character of a
            // square, which then runs after that square's message.
            if (!estcommande(ch)) break;
            executecommande(ch);
        }
        if (origineacceptee) coup.depart = origine;
        console() << coup.depart.texte() << "-->";
        // A command typed at the destination is not run: liscase answers true
        // with the square unset, and the move is refused.
        if (origineacceptee && liscase(ch, destination, entree)) {
            coup.arrivee = destination;
            if (coupvalide(coup)) return coup;
        }
        console() << "Coup impossible. Un regret :O/N ? \n";
        const char reponse = liscaractere(entree);
        liscaractere(entree);
        if (reponse != 'O' && reponse != 'o') return coup;
    }
}

void executecommande(char ch) {
    switch (ch) {
    case '+':
        // The base moves first, so the depth is bounded with the new base.
        profondeurbase = profondeurbase + 1;
        profondeurbase = borneprofondeur(profondeurbase);
        partie().profondeur = borneprofondeur(decaleprofondeur(partie().profondeur, 1));
        console() << "Augmente la profondeur d'analyse " A_GRAVE " " << partie().profondeur << " \n";
        break;
    case '-':
        profondeurbase = profondeurbase - 1;
        profondeurbase = borneprofondeur(profondeurbase);
        partie().profondeur = borneprofondeur(decaleprofondeur(partie().profondeur, -1));
        console() << "Diminue la profondeur d'analyse " A_GRAVE " " << partie().profondeur << " \n";
        break;
    case 'L':
        chargepartie();
        historique().clear();
        ajouteetape();
        afficheoptions();
        afficheechiquier();
        break;
    case 'R':
        console() << "\n Un pas en arri" E_GRAVE "re ! \n";
        if (historique().size() >= 3) {
            historique().pop_back();
            historique().pop_back();
            const Etape& derniere = historique().back();
            // Assigned in place: the list keeps its storage.
            pieces().assign(derniere.first.begin(), derniere.first.end());
            partie() = derniere.second;
            console() << "Tour " << partie().tour;
            afficheechiquier();
        }
        break;
    case 'S':
        sauvepartie();
        break;
    default:
        break;
    }
}
