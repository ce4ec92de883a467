#include "game/aide.h"

#include "game/affichage.h"
#include "position/console.h"

void afficheaide() {
    Console& c = console();
    c << "\n" << " Petit programme d'\xC3\x83\xC2\xA9" "chec" << "\n";
    c << " ./morvath B ou Blancs, vous jouez les blancs" << "\n";
    c << " ./morvath N ou Noirs , vous jouez les noirs" << "\n";
    c << " ./morvath A ou Auto mode d'optimisation des param\xC3\x83\xC5\xA1tres" << "\n";
    c << " ./morvath -h (ou --help) : cette aide" << "\n";
    c << " ./morvath -v (ou --version) : nom de version" << "\n";
    c << " ./morvath N/B [0-4] affichage de plus en plus verbeux" << "\n";
    c << " ./morvath N/B p[0-6] profondeur d'analyse en coups (demi-tour)" << "\n";
    c << " ./morvath N/B c cr\xC3\x83\xC2\xA9" "e une nouvelle partie" << "\n";
    c << separateur;
    c << " En cours de jeu: mouvement [A-H][1-8] ou commande (R S L + -)" << "\n";
    c << separateur;
    c << " Pour jouer un coup: pi\xC3\x83\xC5\xA1" "ce en A1 \xC3\x83\xC2\xA0 bouger en A4 par exemple:" << "\n";
    c << " taper A1 [enter] puis A4 [enter]" << "\n";
    c << " R pour annuler le tour pr\xC3\x83\xC2\xA9" "c\xC3\x83\xC2\xA9" "dent" << "\n";
    c << " S pour sauvegarder la partie" << "\n";
    c << " L pour restaurer la partie" << "\n";
    c << " +/- pour augmenter/diminuer la profondeur d'analyse" << "\n";
    c << separateur;
}

void afficheversion() {
    static const char* const lignes[] = {
        "",
        "Contact email: morvath@example.org",
        "Site web: https://example.org/morvath",
        "1.0     juillet  2023 premi\xC3\x83\xC5\xA1re version fonctionnelle",
        "1.1     ao\xC3\x83\xC2\xBBt     2023 analyse sur un \xC3\x83\xC2\xA0 6 coups de profondeur",
        "1.2     novembre 2023 pond\xC3\x83\xC2\xA9rations modifi\xC3\x83\xC2\xA9" "es correction de bogues",
        "1.3     d\xC3\x83\xC2\xA9" "cembre 2023 pi\xC3\x83\xC5\xA1" "ce touch\xC3\x83\xC2\xA9" "e ill\xC3\x83\xC2\xA9gal rejou\xC3\x83\xC2\xA9" "e",
        "1.4     d\xC3\x83\xC2\xA9" "cembre 2023 pat ou mat distingu\xC3\x83\xC2\xA9s \xC3\x83\xC2\xA0 l'\xC3\x83\xC2\xA9valuation",
        "1.5     janvier  2024 Erreur prise en passant et bogue pat corrig\xC3\x83\xC2\xA9" "es",
        "1.5.1   f\xC3\x83\xC2\xA9vrier  2024 bogue roi invisible corrig\xC3\x83\xC2\xA9" "e",
        "1.5.2   avril    2024 nul par r\xC3\x83\xC2\xA9p\xC3\x83\xC2\xA9tition pris en compte",
        "1.5.3   mai      2024 D\xC3\x83\xC2\xA9placement fou tour reine am\xC3\x83\xC2\xA9lior\xC3\x83\xC2\xA9",
        "1.5.4   juillet  2024 pas de r\xC3\x83\xC2\xA9p\xC3\x83\xC2\xA9tition sauf si le pat est pr\xC3\x83\xC2\xA9" "f\xC3\x83\xC2\xA9rable",
        "1.5.5   juillet  2024 D\xC3\x83\xC2\xA9placement pion am\xC3\x83\xC2\xA9lior\xC3\x83\xC2\xA9",
        "1.5.6   juillet  2024 caselibre() am\xC3\x83\xC2\xA9lior\xC3\x83\xC2\xA9",
        "1.5.7   ao\xC3\x83\xC2\xBBt     2024 Profondeur d'analyse r\xC3\x83\xC2\xA9gl\xC3\x83\xC2\xA9" "e par le temps de r\xC3\x83\xC2\xA9" "flexion",
        "1.5.8   Novembre 2024 Retouche  \xC3\x83\xC2\xA9valutation d'un noeud",
    };
    for (const char* ligne : lignes) console() << ligne << "\n";
}
