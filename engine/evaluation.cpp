#include "engine/evaluation.h"

#include "position/entiers.h"
#include "position/etat.h"
#include "position/generation.h"
#include "position/regles.h"
#include "position/requetes.h"

int evalue(bool couleur) {
    std::map<int, int>& w = ponderations();
    const int32_t materiel = w[0], attaque = w[1], defense = w[2], portee = w[3];
    const int32_t bonus4 = w[4], bonus5 = w[5];
    IndexCases index;
    std::vector<Piece>& liste = pieces();
    int32_t somme = 0;
    for (std::size_t i = 0; i < liste.size(); ++i) {
        const Piece& p = liste[i];
        if (p.couleur != couleur || p.prise) continue;
        if (p.type != ROI) somme = plus32(somme, fois32(p.valeur(), materiel));
        // One list of controlled squares serves the three terms.
        const ListeCases cases = coupspiece(p, true);
        for (const Case& c : cases) {
            RefPiece q = pieceen(c);
            if (q == liste.end()) continue;
            if (q->couleur != p.couleur)
                somme = plus32(somme, fois32(q->valeur(), attaque));
            else if (q->type != ROI)
                somme = plus32(somme, fois32(q->valeur(), defense));
        }
        somme = plus32(somme, fois32(static_cast<int32_t>(cases.size()), portee));
    }
    if (aroque(couleur)) somme = plus32(somme, fois32(bonus5, bonus4));
    return somme;
}

int bilan(bool couleur) {
    const int32_t moi = evalue(couleur);
    return moins32(moi, evalue(!couleur));
}
