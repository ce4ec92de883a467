#include "game/fichiers.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "game/affichage.h"
#include "game/defauts.h"
#include "game/ecriturefichier.h"
#include "game/lecturefichier.h"
#include "game/profondeurmax.h"
#include "position/accents.h"
#include "position/console.h"
#include "position/entiers.h"
#include "position/etat.h"

const std::string fichiersauvegarde = "morvath_sauvegarde.mrv";
const std::string fichierparametres = "morvath_parametres.txt";

namespace {

// More blocks than this in a hand-edited file are not read: no position of
// the game has more pieces.
const int maxpieces = 32;

std::string chemin(const std::string& nom) { return "./" + nom; }

// The whole text is made first, then put in place at once: a reader, another
// run or a kill sees the previous file or the new one, never a part.
template <class Ecrivain>
bool ecritfichier(const std::string& nom, Ecrivain ecrivain, Ecriture ecriture,
                  const std::optional<Provenance>& source = std::nullopt, Provenance* copie = nullptr) {
    std::ostringstream texte;
    ecrivain(texte);
    return texte && remplacefichier(chemin(nom), texte.str(), ecriture, source, copie);
}

// A bool goes out as 1 or 0.
void ecritvaleur(std::ostream& flux, long long valeur) { flux << valeur << '\n'; }

} // namespace

bool fichierexiste(std::string nom) { return entreeexiste(nom); }

void ecritpartie(std::ostream& flux) {
    ecritvaleur(flux, static_cast<long long>(pieces().size()));
    for (const Piece& p : pieces()) {
        ecritvaleur(flux, p.type);
        ecritvaleur(flux, p.couleur);
        ecritvaleur(flux, p.prise);
        ecritvaleur(flux, p.derniertour);
        ecritvaleur(flux, p.position.colonne);
        ecritvaleur(flux, p.position.rangee);
    }
    const Partie& jeu = partie();
    ecritvaleur(flux, jeu.verbosite);
    ecritvaleur(flux, jeu.profondeur);
    ecritvaleur(flux, jeu.humain);
    ecritvaleur(flux, jeu.trait);
    ecritvaleur(flux, jeu.roqueblancs);
    ecritvaleur(flux, jeu.roquenoirs);
    ecritvaleur(flux, jeu.tour);
}

bool lispartie(std::istream& flux) {
    int nombre = 0;
    flux >> nombre;

    // Every value after the count goes through one variable: a read that
    // fails leaves it as it was, so a short or damaged file gives each
    // remaining field the last value read.
    int v = 0;
    Piece piece;
    const int blocs = std::min(nombre, maxpieces);
    std::vector<Piece> lues;
    lues.reserve(static_cast<std::size_t>(std::max(blocs, 0)));
    for (int i = 0; i < blocs; ++i) {
        flux >> v;
        piece.type = v;
        flux >> v;
        piece.couleur = v != 0;
        flux >> v;
        piece.prise = v != 0;
        flux >> v;
        piece.derniertour = v;
        flux >> v;
        piece.position.fixecolonne(v);
        flux >> v;
        piece.position.fixerangee(v);
        lues.push_back(piece);
    }

    Partie jeu = partie();
    flux >> v;
    jeu.verbosite = v;
    flux >> v;
    // A deeper search would never end, a depth below 1 gives up at once.
    jeu.profondeur = std::clamp(v, 1, profondeurmax);
    flux >> v;
    jeu.humain = v != 0;
    flux >> v;
    jeu.trait = v != 0;
    flux >> v;
    jeu.roqueblancs = v;
    flux >> v;
    jeu.roquenoirs = v;
    flux >> v;
    // Saved during the human's white half-move, whose number the game loop
    // raises again on resuming.
    jeu.tour = (v != 0 && jeu.humain) ? moins32(v, 1) : v;

    // What came before a failed read may be anything: none of it is used.
    if (flux.bad()) return false;
    pieces() = lues;
    partie() = jeu;
    return true;
}

namespace {

// Every copy a save puts at the name is the game's own file from then on,
// a new game's first included: its owner's changes to it stand at the next
// save, as they would have on the file read, and any other file put at the
// name is held to the rights that copy was given. The copy counts once it
// has the name, even where the flush after the rename failed; a save that
// failed before leaves the game's own file as it was.
bool sauve(Ecriture ecriture) {
    Provenance copie;
    const bool faite = ecritfichier(fichiersauvegarde, ecritpartie, ecriture, provenancepartie(), &copie);
    if (copie.identite.connue) provenancepartie() = copie;
    if (faite) {
        console() << "Partie sauvegard" E_AIGU "e dans " << fichiersauvegarde << " \n";
        return true;
    }
    console() << "Impossible de sauvegarder la partie dans " << fichiersauvegarde << " \n";
    return false;
}

void commence(const std::string& message, Ecriture ecriture) {
    console() << message << fichiersauvegarde << " dans le r" E_AIGU "pertoire courant \n";
    placepieces(true);
    placepieces(false);
    provenancepartie().reset();
    sauve(ecriture);
}

} // namespace

std::optional<Provenance>& provenancepartie() {
    static std::optional<Provenance> provenance;
    return provenance;
}

bool sauvepartie() { return sauve(Ecriture::remplace); }

void nouvellepartie(const std::string& message) { commence(message, Ecriture::remplace); }

void chargepartie() {
    if (!fichierexiste(fichiersauvegarde)) {
        // Another run may save the game while this one creates it: its save
        // stands, and this one's new game is reported not saved.
        commence("Fichier de sauvegarde absent. Cr" E_AIGU "ation du fichier ", Ecriture::creation);
        return;
    }
    LectureFichier fichier(chemin(fichiersauvegarde));
    if (!fichier.ouverte() || !lispartie(fichier.flux())) {
        // Keep what is in memory; at start-up there is nothing yet, so the
        // game starts from the start position.
        console() << "Impossible de lire " << fichiersauvegarde << " \n";
        if (pieces().empty()) {
            placepieces(true);
            placepieces(false);
        }
        return;
    }
    // Its saves give no one more than this file did, whatever comes to
    // stand at the name meanwhile; while the file itself stands there, its
    // rights as its owner leaves them. So with each copy a save puts there.
    provenancepartie() = fichier.provenance();
    console() << separateur << "Partie charg" E_AIGU "e depuis " << fichiersauvegarde << " \n";
}

void ecritponderations(std::ostream& flux) {
    for (int cle = 0; cle < 6; ++cle) ecritvaleur(flux, ponderations()[cle]);
}

bool ecritparametres() {
    return ecritfichier(fichierparametres, ecritponderations, Ecriture::creation);
}

void creeparametres() {
    console() << "Fichier de param" E_GRAVE "tre absent. Cr" E_AIGU "ation du fichier "
              << fichierparametres << " dans le r" E_AIGU "pertoire courant \n";
    valeursdefaut();
    if (!ecritparametres())
        console() << "Impossible de cr" E_AIGU "er " << fichierparametres << " \n";
}

bool lisparametres(std::istream& flux) {
    int poids[6];
    int v = 0;
    for (int& p : poids) {
        flux >> v;
        p = v;
    }
    if (flux.bad()) return false;
    for (int cle = 0; cle < 6; ++cle) ponderations()[cle] = poids[cle];
    return true;
}

void chargeparametres() {
    if (!fichierexiste(fichierparametres)) creeparametres();
    LectureFichier fichier(chemin(fichierparametres));
    if (!fichier.ouverte() || !lisparametres(fichier.flux())) {
        // The weights in force (the defaults) stay; zero weights would leave
        // the machine playing blind. A file that exists is worth a message;
        // one whose creation just failed has had its own.
        if (fichierexiste(fichierparametres))
            console() << "Impossible de lire " << fichierparametres << " \n";
    }
}
