// Controlled squares, check and castling. casesatteintes and roque reach each
// other through the king's move generator; the re-entry counters cut that
// recursion short, and what a nested call answers is part of the rules.
#include "position/accents.h"
#include "position/console.h"
#include "position/etat.h"
#include "position/generation.h"
#include "position/regles.h"
#include "position/requetes.h"

// Above zero while casesatteintes runs: a nested call answers an empty list.
int gardeatteintes = 0;
// Above zero while enechec runs: a nested call answers false.
int gardeechec = 0;
// roque refuses only above 1, so a call nested in a running roque still runs, but a third level
// does not.
int garderoque = 0;

ListeCases casesatteintes(bool couleur, bool sansroi) {
    // This empty answer is what stops the king's move generator from recursing back in here.
    if (gardeatteintes > 0) return ListeCases();
    ++gardeatteintes;
    IndexCases requetesindexees;
    RefPiece roi = trouvepiece(ROI, !couleur);
    // With sansroi, the king of the other colour is marked taken and reindexed for the scan, then
    // restored before the counter is released.
    const bool cache = sansroi && roi != pieces().end();
    if (cache) {
        roi->prise = true;
        reindexecase(roi->position);
    }
    ListeCases liste;
    for (const Piece& p : pieces())
        if (!p.prise && p.couleur == couleur) liste.append(coupspiece(p, true));
    if (cache) {
        roi->prise = false;
        reindexecase(roi->position);
    }
    --gardeatteintes;
    return liste;
}

bool enechec(bool couleur) {
    if (gardeechec > 0) return false;
    ++gardeechec;
    const ListeCases adverses = casesatteintes(!couleur, false);
    RefPiece roi = trouvepiece(ROI, couleur);
    // With no king of that colour, the answer is false; otherwise it is in check when its square
    // is among the squares the other side reaches.
    const bool reponse = roi != pieces().end() && !absente(adverses, roi->position);
    --gardeechec;
    return reponse;
}

bool roque(Coup coup, std::string& message, Piece*& compagne, Case& destinationtour) {
    if (garderoque > 1) return false;
    ++garderoque;
    // Each refusal appends its reason and undoes the counter, so every exit leaves garderoque as
    // it found it.
    auto refuse = [&](const char* raison) {
        message += raison;
        --garderoque;
        return false;
    };
    IndexCases requetesindexees;
    // Destination column 6 to 8 means the king side; the check at 837 then demands exactly column
    // 7, and column 3 for the queen side.
    const bool petit = coup.arrivee.colonne > 5;
    message = petit ? "Petit " : "Grand ";
    message += "Roque";

    std::vector<Piece>& liste = pieces();
    RefPiece roi = pieceen(coup.depart);
    if (roi == liste.end()) return refuse(" pi" E_GRAVE "ce non trouv" E_AIGU "e");
    // A piece that is no king fails silently: the message is cleared.
    if (roi->type != ROI) {
        message.clear();
        --garderoque;
        return false;
    }
    // White (true) castles on row 1, black on row 8.
    const int h = roi->couleur ? 1 : 8;
    if (coup.arrivee.rangee != h || coup.depart.rangee != h)
        return refuse(" pas la bonne rang" E_AIGU "e");
    RefPiece tour = pieceen(Case(petit ? 8 : 1, h));
    compagne = liste.data() + (tour - liste.begin());
    if (tour == liste.end() || tour->type != TOUR)
        return refuse(" compagne non trouv" E_AIGU "e");
    if (roi->derniertour != 0) return refuse(" le roi a boug" E_AIGU);
    if (tour->derniertour != 0) return refuse(" la tour a boug" E_AIGU);
    if (coup.arrivee.colonne != (petit ? 7 : 3)) return refuse(" illicite");
    // King side needs f and g empty; queen side needs b, c and d.
    const bool libres = petit ? caselibre(6, h) && caselibre(7, h)
                              : caselibre(2, h) && caselibre(3, h) && caselibre(4, h);
    if (!libres) return refuse(" cases occup" E_AIGU "es entre roi et tour");
    const ListeCases adverses = casesatteintes(!roi->couleur, false);
    // Columns 5 to 8 for the king side, 1 to 5 for the queen side, the king's own square included,
    // so castling out of check is refused.
    const int premiere = petit ? 5 : 1;
    const int derniere = petit ? 8 : 5;
    for (const Case& c : adverses)
        if (c.rangee == h && c.colonne >= premiere && c.colonne <= derniere)
            return refuse(" une case est menac" E_AIGU "e");
    // The rook lands on f (6) or d (4) of the king's row.
    destinationtour = Case(petit ? 6 : 4, roi->position.rangee);
    --garderoque;
    return true;
}

bool roquepossible(Coup coup) {
    std::string message;
    Piece* compagne = nullptr;
    Case destination;
    return roque(coup, message, compagne, destination);
}

bool aroque(bool couleur) {
    // A count above 0 means that colour has castled.
    const bool reponse = couleur ? partie().roqueblancs > 0 : partie().roquenoirs > 0;
    if (reponse && partie().verbosite > 3) console() << " " << "roque pass" E_AIGU << " ";
    return reponse;
}
