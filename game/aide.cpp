/*
 * Prints the usage help and the version notes to the console. afficheaide lists the command-line
 * arguments and then the in-game commands, with separateur from affichage.h dividing the sections.
 * afficheversion prints a fixed table of lines. Accented letters come from the accents.h macros,
 * joined into the literals by adjacent-string concatenation.
 */
#include "game/aide.h"

#include "game/affichage.h"
#include "position/accents.h"
#include "position/console.h"

void afficheaide() {
    Console& c = console();
    // The leading newline leaves a blank line before the title.
    c << "\n" << " Petit programme d'" E_AIGU "chec" << "\n";
    c << " ./morvath B ou Blancs, vous jouez les blancs" << "\n";
    c << " ./morvath N ou Noirs , vous jouez les noirs" << "\n";
    c << " ./morvath A ou Auto mode d'optimisation des param" E_GRAVE "tres" << "\n";
    c << " ./morvath -h (ou --help) : cette aide" << "\n";
    c << " ./morvath -v (ou --version) : nom de version" << "\n";
    c << " ./morvath N/B [0-4] affichage de plus en plus verbeux" << "\n";
    c << " ./morvath N/B p[0-6] profondeur d'analyse en coups (demi-tour)" << "\n";
    c << " ./morvath N/B c cr" E_AIGU "e une nouvelle partie" << "\n";
    c << separateur;
    c << " En cours de jeu: mouvement [A-H][1-8] ou commande (R S L + -)" << "\n";
    c << separateur;
    // Each accent macro sits between two literals, so the pieces join into one string at compile
    // time and the line is a single insertion.
    c << " Pour jouer un coup: pi" E_GRAVE "ce en A1 " A_GRAVE " bouger en A4 par exemple:" << "\n";
    c << " taper A1 [enter] puis A4 [enter]" << "\n";
    c << " R pour annuler le tour pr" E_AIGU "c" E_AIGU "dent" << "\n";
    c << " S pour sauvegarder la partie" << "\n";
    c << " L pour restaurer la partie" << "\n";
    c << " +/- pour augmenter/diminuer la profondeur d'analyse" << "\n";
    c << separateur;
}

void afficheversion() {
    // A static array of literal pointers, built once; its first entry is empty, so the output
    // opens with a blank line.
    static const char* const lignes[] = {
        "",
        "Contact email: morvath@example.org",
        "Site web: https://example.org/morvath",
        "1.0     juillet  2023 premi" E_GRAVE "re version fonctionnelle",
        "1.1     ao" U_CIRCONFLEXE "t     2023 analyse sur un " A_GRAVE " 6 coups de profondeur",
        "1.2     novembre 2023 pond" E_AIGU "rations modifi" E_AIGU "es correction de bogues",
        "1.3     d" E_AIGU "cembre 2023 pi" E_GRAVE "ce touch" E_AIGU "e ill" E_AIGU "gal rejou" E_AIGU "e",
        "1.4     d" E_AIGU "cembre 2023 pat ou mat distingu" E_AIGU "s " A_GRAVE " l'" E_AIGU "valuation",
        "1.5     janvier  2024 Erreur prise en passant et bogue pat corrig" E_AIGU "es",
        "1.5.1   f" E_AIGU "vrier  2024 bogue roi invisible corrig" E_AIGU "e",
        "1.5.2   avril    2024 nul par r" E_AIGU "p" E_AIGU "tition pris en compte",
        "1.5.3   mai      2024 D" E_AIGU "placement fou tour reine am" E_AIGU "lior" E_AIGU,
        "1.5.4   juillet  2024 pas de r" E_AIGU "p" E_AIGU "tition sauf si le pat est pr" E_AIGU "f" E_AIGU "rable",
        "1.5.5   juillet  2024 D" E_AIGU "placement pion am" E_AIGU "lior" E_AIGU,
        "1.5.6   juillet  2024 caselibre() am" E_AIGU "lior" E_AIGU,
        "1.5.7   ao" U_CIRCONFLEXE "t     2024 Profondeur d'analyse r" E_AIGU "gl" E_AIGU "e par le temps de r" E_AIGU "flexion",
        "1.5.8   Novembre 2024 Retouche  " E_AIGU "valutation d'un noeud",
    };
    // The range-for takes the array's length from its initializer, so adding or removing a line
    // needs no count to change.
    for (const char* ligne : lignes) console() << ligne << "\n";
}
