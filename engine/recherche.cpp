#include "engine/recherche.h"

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/aleatoire.h"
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

// A fingerprint of each history entry's piece list, kept beside the history
// while a search runs: two lists that differ in a fingerprint cannot be equal,
// so the repetition count compares piece by piece only where they agree.
std::vector<uint64_t> empreintes;

// Covers exactly the fields that piece equality compares, and the index; a
// collision only costs a full comparison.
inline uint64_t empreintepiece(std::size_t i, const Piece& p) {
    const uint64_t a = (static_cast<uint64_t>(static_cast<uint32_t>(p.type)) << 32) |
                       (static_cast<uint64_t>(p.couleur) << 1) | static_cast<uint64_t>(p.prise);
    const uint64_t b = (static_cast<uint64_t>(static_cast<uint32_t>(p.position.colonne)) << 32) |
                       static_cast<uint32_t>(p.position.rangee);
    uint64_t h = (a + 0x9e3779b97f4a7c15ULL) * 0xbf58476d1ce4e5b9ULL ^ (b + 0x632be59bd9b4e019ULL) * 0x94d049bb133111ebULL ^
                 (i + 1) * 0xd6e8feb86659fd93ULL;
    h ^= h >> 29;
    return h * 0x2545f4914f6cdd1dULL;
}

template <class Liste>
uint64_t empreinte(const Liste& liste) {
    uint64_t h = 0;
    for (std::size_t i = 0; i < liste.size(); ++i) h += empreintepiece(i, liste[i]);
    return h;
}

// repetitions() once the current position has been pushed on the history,
// with its fingerprint already known; poussee false counts as if it had been
// (a leaf's entry would be taken off again before anything reads it).
int repetitionsavecempreinte(uint64_t actuelle, bool poussee) {
    const std::vector<Etape>& h = historique();
    const std::vector<Piece>& liste = pieces();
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

} // namespace

int Noeud::cherche() {
    // The fingerprints of the history as it stands, kept beside it while the
    // search runs; the weights stay as they are meanwhile.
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
    Partie& etatjeu = partie();
    // When the children are leaves, they are scored from this position's
    // sums.
    Feuilles sommesici;
    const bool enfantfeuille = niveau + 1 >= etatjeu.profondeur;
    const bool avecfeuilles = enfantfeuille && ici.regulier;
    if (avecfeuilles) sommesici.prepare(ici);
    const int borne = valeur;
    valeur = minimise ? MAT : -MAT;
    bool uncoupcherche = false;

    std::vector<Piece>& liste = pieces();
    std::vector<Etape>& histoire = historique();
    // The fingerprint of this position, and of each of its pieces, which
    // the moves below change one or two at a time.
    uint64_t empreintesici[64];
    uint64_t empreinteici = 0;
    const bool peuplee = liste.size() <= 64;
    if (peuplee) {
        for (std::size_t i = 0; i < liste.size(); ++i) empreinteici += empreintesici[i] = empreintepiece(i, liste[i]);
    } else {
        empreinteici = empreinte(liste);
    }
    // The pieces are visited through pointers into pieces(): every tried
    // move is undone in the same storage, so they stay valid.
    PetiteListe<Piece*, 32> ordre;
    for (Piece& p : liste) ordre.push_back(&p);
    melange(ordre);

    const ListePieces sauvepieces(liste.data(), liste.size());
    for (Piece* p : ordre) {
        if (p->couleur == couleur || p->prise) continue;
        // Generated with the state that joue will see for these moves:
        // the mover in trait, the move number raised for a white mover,
        // so the en passant captures listed are those joue performs.
        const Partie sauvepartie = etatjeu;
        etatjeu.trait = !etatjeu.trait;
        if (etatjeu.trait) etatjeu.tour = plus32(etatjeu.tour, 1);
        ListeCases cases = destinationsplateau(ici, *p);
        etatjeu = sauvepartie;
        melange(cases);

        for (const Case& d : cases) {
            const std::size_t longueur = histoire.size();
            const Coup essai(p->position, d);
            etatjeu.trait = !etatjeu.trait;
            if (etatjeu.trait) etatjeu.tour = plus32(etatjeu.tour, 1);
            const Changements faits = joueplateau(ici, essai);

            // Only the pieces the move changed alter the fingerprint and
            // the board.
            uint64_t apres = empreinteici;
            uint64_t touchees = 0;
            Plateau suivant;
            if (faits.n >= 0 && peuplee) {
                Piece avant[4];
                for (int j = 0; j < faits.n; ++j) {
                    const std::size_t i = static_cast<std::size_t>(faits.indices[j]);
                    avant[j] = sauvepieces[i];
                    apres += empreintepiece(i, liste[i]) - empreintesici[i];
                    if (!avant[j].prise) touchees |= bitcase(numerocase(avant[j].position.colonne, avant[j].position.rangee));
                    if (!liste[i].prise && liste[i].position.estvalide())
                        touchees |= bitcase(numerocase(liste[i].position.colonne, liste[i].position.rangee));
                }
                suivant.suit(ici, faits.indices, faits.n, avant);
            } else {
                for (std::size_t i = 0; i < liste.size(); ++i)
                    if (liste[i] != sauvepieces[i])
                        apres += empreintepiece(i, liste[i]) - empreintepiece(i, sauvepieces[i]);
                suivant.construit();
            }
            // A leaf reads no history: its entry would be taken off again
            // before any other function could look at it.
            if (!enfantfeuille) {
                histoire.emplace_back(std::piecewise_construct, std::forward_as_tuple(liste.data(), liste.size()),
                                      std::forward_as_tuple(etatjeu));
                empreintes.push_back(apres);
            }
            const int rep = repetitionsavecempreinte(apres, !enfantfeuille);

            Noeud enfant(!couleur, !minimise, valeur, niveau + 1, essai);
            const bool legal = !enechecplateau(suivant, !couleur);
            if (legal && rep > 1) {
                enfant.valeur = NUL;
            } else if (legal) {
                ++nbnoeuds;
                enfant.explore(suivant, avecfeuilles ? &sommesici : nullptr, touchees, &faits);
                uncoupcherche = true;
            }
            trace(niveau, enfant.valeur, essai);

            const int avant = valeur;
            valeur = minimise ? (enfant.valeur < avant ? enfant.valeur : avant)
                              : (enfant.valeur > avant ? enfant.valeur : avant);
            if (niveau == 0 && valeur != avant) coup = essai;
            const bool coupe = minimise ? valeur < borne : valeur > borne;

            if (!enfantfeuille) {
                histoire.resize(longueur);
                empreintes.resize(longueur);
            }
            etatjeu = sauvepartie;
            if (faits.n >= 0) {
                for (int j = 0; j < faits.n; ++j) liste[faits.indices[j]] = sauvepieces[faits.indices[j]];
            } else {
                liste.assign(sauvepieces.begin(), sauvepieces.end());
            }
            if (coupe) break;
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
