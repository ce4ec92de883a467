#include "engine/recherche.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/aleatoire.h"
#include "engine/empreintes.h"
#include "engine/evaluation.h"
#include "position/accents.h"
#include "position/console.h"
#include "position/entiers.h"
#include "position/etat.h"
#include "position/plateau.h"
#include "position/regles.h"
#include "position/requetes.h"

int nbnoeuds = 0;

namespace {

constexpr int MAT = 1000000;
constexpr int NUL = 10;

// A fingerprint of each history entry's piece list (engine/empreintes.h),
// kept beside the history while a search runs.
std::vector<uint64_t> empreintes;

// repetitions() once the current position has been pushed on the history,
// with its fingerprint already known; poussee false counts as if it had been
// (a leaf's entry would be taken off again before anything reads it).
int repetitionsavecempreinte(uint64_t actuelle, bool poussee) {
    const std::vector<Etape>& h = historique();
    const std::vector<Piece>& liste = pieces();
#ifdef MORVATH_VERIFIE
    // The checking build makes sure that the fingerprints still run beside
    // the history, one for each entry.
    if (empreintes.size() != h.size()) {
        std::fprintf(stderr, "repetitions : %zu empreintes pour un historique de %zu positions\n", empreintes.size(),
                     h.size());
        std::abort();
    }
#endif
    const std::size_t n = h.size() + (poussee ? 0 : 1);
    if (n < 2) return 1;
    int compte = 1;
    for (std::size_t i = n - 1; i-- > 0;) {
        const ListePieces& l = h[i].first;
        if (l.size() == liste.size() && empreintes[i] != actuelle) continue;
        if (memespieces(l, liste)) ++compte;
    }
    return compte;
}

void trace(int niveau, int valeur, const Coup& coup) {
    const int verbosite = partie().verbosite;
    if (niveau == 0 && verbosite > 1)
        console() << "[nd0 " << valeur << " " << coup.texte() << "]";
    else if (niveau > 0 && verbosite > 3)
        console() << "[" << valeur << " " << coup.texte() << "]";
}

// The game state as the game loop has it when the side that moves plays: that
// side in trait, the move number raised for a white mover. A node holds the
// state of the move that led to it; its moves are generated and played in
// this one, so that the en passant captures listed are those joue performs.
inline void passeaujoueur(Partie& jeu) {
    jeu.trait = !jeu.trait;
    if (jeu.trait) jeu.tour = plus32(jeu.tour, 1);
}

// What a node keeps to take its tried moves back: the shared objects, and its
// pieces and game state as they were on entry.
struct Sauvegarde {
    std::vector<Piece>& liste = pieces();
    Partie& jeu = partie();
    std::vector<Etape>& histoire = historique();
    const ListePieces piecesavant{liste.data(), liste.size()};
    const Partie jeuavant = jeu;
};

// One tried move: played on the shared position when made, taken back when
// it goes out of scope (the history entry if one was pushed, the game state,
// then the pieces that the move changed, or all of them when it took the list
// road). Forced inline, as suitcoup below: left to itself the compiler makes
// calls of them, which the inner loop of the search pays for at every move.
class CoupEssaye {
public:
    [[gnu::always_inline]] CoupEssaye(Sauvegarde& sauve, const Plateau& ici, const Coup& coup)
        : sauve_(sauve), longueur_(sauve.histoire.size()) {
        passeaujoueur(sauve_.jeu);
        faits = joueplateau(ici, coup);
    }
    [[gnu::always_inline]] ~CoupEssaye() {
        if (inscrit_) {
            sauve_.histoire.resize(longueur_);
            empreintes.resize(longueur_);
        }
        sauve_.jeu = sauve_.jeuavant;
        if (faits.n >= 0) {
            for (int j = 0; j < faits.n; ++j) sauve_.liste[faits.indices[j]] = sauve_.piecesavant[faits.indices[j]];
        } else {
            sauve_.liste.assign(sauve_.piecesavant.begin(), sauve_.piecesavant.end());
        }
    }
    CoupEssaye(const CoupEssaye&) = delete;
    CoupEssaye& operator=(const CoupEssaye&) = delete;

    // Pushes the history entry of the position reached, whose fingerprint is
    // empreinte.
    [[gnu::always_inline]] void inscrit(uint64_t empreinte) {
        sauve_.histoire.emplace_back(std::piecewise_construct,
                                     std::forward_as_tuple(sauve_.liste.data(), sauve_.liste.size()),
                                     std::forward_as_tuple(sauve_.jeu));
        pousseempreinte(empreintes, empreinte, sauve_.histoire);
        inscrit_ = true;
    }

    Changements faits;

private:
    Sauvegarde& sauve_;
    const std::size_t longueur_;
    bool inscrit_ = false;
};

// The fingerprint of a node's position, and of each of its pieces, which its
// moves change one or two at a time.
struct EmpreintesNoeud {
    uint64_t piece[64];
    uint64_t total = 0;
    bool peuplee;

    explicit EmpreintesNoeud(const std::vector<Piece>& liste) : peuplee(liste.size() <= 64) {
        if (peuplee) {
            for (std::size_t i = 0; i < liste.size(); ++i) total += piece[i] = empreintepiece(i, liste[i]);
        } else {
            total = empreinte(liste);
        }
    }
};

// The position that a tried move reached from the node's: answers its
// fingerprint, and fills in touchees (the squares where a piece left, arrived
// or was taken) and its snapshot. Only the pieces that the move changed alter
// them, when it tells which.
[[gnu::always_inline]] inline uint64_t suitcoup(const Plateau& ici, const EmpreintesNoeud& e,
                                                const Sauvegarde& sauve, const Changements& faits, Plateau& suivant,
                                                uint64_t& touchees) {
    const std::vector<Piece>& liste = sauve.liste;
    uint64_t apres = e.total;
    touchees = 0;
    if (faits.n >= 0 && e.peuplee) {
        Piece avant[4];
        for (int j = 0; j < faits.n; ++j) {
            const std::size_t i = static_cast<std::size_t>(faits.indices[j]);
            avant[j] = sauve.piecesavant[i];
            apres += empreintepiece(i, liste[i]) - e.piece[i];
            if (!avant[j].prise) touchees |= bitcase(numerocase(avant[j].position.colonne, avant[j].position.rangee));
            if (!liste[i].prise && liste[i].position.estvalide())
                touchees |= bitcase(numerocase(liste[i].position.colonne, liste[i].position.rangee));
        }
        suivant.suit(ici, faits.indices, faits.n, avant);
    } else {
        for (std::size_t i = 0; i < liste.size(); ++i)
            if (liste[i] != sauve.piecesavant[i])
                apres += empreintepiece(i, liste[i]) - empreintepiece(i, sauve.piecesavant[i]);
        suivant.construit();
    }
#ifdef MORVATH_VERIFIE
    // The checking build compares the fingerprint carried over from the node
    // with one computed from the whole list.
    if (apres != empreinte(liste)) {
        std::fprintf(stderr, "suitcoup : l'empreinte reprise du noeud n'est pas celle des pieces apres le coup\n");
        std::abort();
    }
#endif
    return apres;
}

} // namespace

int Noeud::cherche() {
    // The fingerprints of the history as it stands, each computed from its
    // own entry, kept beside it while the search runs; the weights stay as
    // they are meanwhile.
    empreintes.clear();
    for (const Etape& e : historique()) empreintes.push_back(empreinte(e.first));
    gardepoids(true);
    Plateau ici;
    ici.construit();
    explore(ici, nullptr, 0, nullptr);
    gardepoids(false);
    empreintes.clear();
    return coup.meneaumat;
}

int Noeud::explore(const Plateau& ici, const Feuilles* feuilles, uint64_t touchees, const Changements* faits) {
    if (niveau >= partie().profondeur) {
        const int32_t b = feuilles && faits ? feuilles->bilan(ici, couleur, touchees, faits->indices, faits->n)
                                            : bilanplateau(ici, couleur);
        valeur = minimise ? b : oppose32(b);
    } else {
        developpe(ici);
    }
    coup.meneaumat = valeur == MAT ? 1 : (valeur == -MAT ? -1 : 0);
    return coup.meneaumat;
}

// The search below a node that is not a leaf. Kept apart from explore, whose
// leaves then run without this function's large frame.
__attribute__((noinline)) void Noeud::developpe(const Plateau& ici) {
    // When the children are leaves, they are scored from this position's
    // sums.
    const bool enfantfeuille = niveau + 1 >= partie().profondeur;
    const bool avecfeuilles = enfantfeuille && ici.regulier;
    Feuilles sommesici;
    if (avecfeuilles) sommesici.prepare(ici);

    const int borne = valeur;
    valeur = minimise ? MAT : -MAT;
    bool uncoupcherche = false;

    Sauvegarde sauve;
    const EmpreintesNoeud empreintesici(sauve.liste);
    // The pieces are visited through pointers into pieces(): every tried
    // move is undone in the same storage, so they stay valid.
    PetiteListe<Piece*, 32> ordre;
    for (Piece& p : sauve.liste) ordre.push_back(&p);
    melange(ordre);

    for (Piece* p : ordre) {
        if (p->couleur == couleur || p->prise) continue;
        // Generated in the state in which they are played.
        passeaujoueur(sauve.jeu);
        ListeCases cases = destinationsplateau(ici, *p);
        sauve.jeu = sauve.jeuavant;
        melange(cases);

        for (const Case& d : cases) {
            const Coup essai(p->position, d);
            CoupEssaye tentative(sauve, ici, essai);
            uint64_t touchees;
            Plateau suivant;
            const uint64_t apres = suitcoup(ici, empreintesici, sauve, tentative.faits, suivant, touchees);
            // A leaf reads no history: its entry would be taken off again
            // before any other function could look at it.
            if (!enfantfeuille) tentative.inscrit(apres);
            const int rep = repetitionsavecempreinte(apres, !enfantfeuille);

            Noeud enfant(!couleur, !minimise, valeur, niveau + 1, essai);
            const bool legal = !enechecplateau(suivant, !couleur);
            if (legal && rep > 1) {
                enfant.valeur = NUL;
            } else if (legal) {
                ++nbnoeuds;
                enfant.explore(suivant, avecfeuilles ? &sommesici : nullptr, touchees, &tentative.faits);
                uncoupcherche = true;
            }
            trace(niveau, enfant.valeur, essai);

            const int avant = valeur;
            valeur = minimise ? (enfant.valeur < avant ? enfant.valeur : avant)
                              : (enfant.valeur > avant ? enfant.valeur : avant);
            if (niveau == 0 && valeur != avant) coup = essai;
            // Meant as it is, not a misplaced alpha-beta cut: once the value
            // has passed the bound, this drops only the remaining destinations
            // of the current piece. The next pieces are still tried, each
            // with at least its first destination, and the test is made again
            // after each. Leaving the whole node instead would change the
            // moves chosen, the node counts and the random draws. Leaving the
            // loop takes the move back.
            if (minimise ? valeur < borne : valeur > borne) break;
        }
    }

    if (uncoupcherche) {
        coup.pat = false;
    } else if (!enechecplateau(ici, !couleur)) {
        coup.pat = true;
        valeur = NUL;
    } else {
        coup.pat = false;
    }
}

Coup meilleurcoup(bool couleur) {
    const Partie sauve = partie();
    if (partie().trait) partie().tour = moins32(partie().tour, 1);
    Noeud racine(!couleur, false, MAT, 0, Coup());
    partie().trait = !partie().trait;
    nbnoeuds = 0;
    racine.cherche();
    if (partie().verbosite > 1) {
        console() << "Nombre de noeuds " E_AIGU "valu" E_AIGU "s " << nbnoeuds << "\n";
        console() << "Valeur " << racine.valeur << " pour ";
    }
    partie() = sauve;
    return racine.coup;
}
