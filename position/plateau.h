#pragma once
#include <cstdint>

#include "position/coup.h"
#include "position/listes.h"
#include "position/piece.h"

// --- The twins ---
// Every fast form answers what a list-based rule answers; whoever changes one
// changes the other. Each rule names its twin where it is declared.
//   list-based rule                         fast twin                                              tying test
//   examinecase, caselibre, pieceen         Plateau occupant, tous, camp (plateau.cpp)             Instantane
//   trouvepiece(ROI, ...)                   Plateau::roi (plateau.cpp)                             Instantane
//   coupspiece(p, true)                     controlepiece (controleplateau.cpp)                    Instantane
//   destinations                            destinationsplateau (reglesplateau.cpp)                Instantane
//   coupscavalier                           tablesplateau.cavalier, knight case of the above       Instantane
//   coupslignes, coupstour/fou/reine        ligneplateau, attaquesdroites/diagonales (below)       Instantane
//   coupspion, coupsroi                     pawn and king cases of the above, tablesplateau        Instantane
//   casesatteintes                          atteintesplateau (controleplateau.cpp)                 Instantane
//   enechec                                 enechecplateau (reglesplateau.cpp)                     Instantane
//   roque, ajouteroque                      roquesansportee, roquescomplets (plateauinterne.h),    Instantane
//                                           roquesimbriques (controleplateau.cpp)
//   priseenpassant                          priseenpassantplateau (reglesplateau.cpp)              Instantane
//   enpassantpossible                       enpassantplateau (plateauinterne.h)                    Instantane
//   joue, jouesansmessage                   joueplateau (reglesplateau.cpp), Plateau::suit         Instantane
//   coupvalide                              joueplateau + enechecplateau in the search             RechercheReference
//   repetitions                             repetitionsavecempreinte (engine/recherche.cpp)        RechercheReference
//   evaluelitterale, menaces, protegees     evalue, bilanplateau, Valeurs (engine/evaluation.cpp)  EvaluationCroisee
//   evaluelitterale at the search's leaves  Feuilles::bilan (engine/evaluation.cpp)                RechercheReference
//   valeurtype (piece.h)                    Valeurs and its grouping by value                      EvaluationCroisee
// Instantane: tests/position/plateau_test.cpp; EvaluationCroisee: tests/engine/evaluation_croisee_test.cpp;
// RechercheReference: tests/engine/recherche_reference_test.cpp.
// The tables both sides need are held once, on the list side: the knight's jumps (sautscavalier), the line
// directions (premieredroite, premierediagonale, quartdetour and produit in generation.h) and the material values
// (valeurtype). The build checks what the fast side still writes apart: lignesmontantes against the line
// directions (tablesplateau.cpp), the evaluation's grouping by value against valeurtype (evaluation.cpp).

// --- The snapshot (plateau.cpp) ---
// A snapshot of pieces() as bitboards, for the search's hot path. Everything
// built on it answers exactly what the list-based rules answer, but only for
// a regular position: every uncaptured piece on the board and no two on one
// square (every position reached by play). For any other position regulier is
// false and the callers take the list-based rules instead.
//
// occupant holds the same fact as the queries' square index (IndexCases in
// requetes.h), and both are kept on purpose. This one is a value: each node
// of the search derives its own from its parent's in a few writes and hands
// it down, and it covers regular positions only. The index is one
// process-wide table that the list-based rules fill for the span of one rule
// computation, on any position (also two pieces on a square, where the first
// in list order answers), and patch while a king is hidden. The rules are
// asked from many places that hold no snapshot, and the search's nodes could
// not share one table; the search fills the index only where it hands a
// question over to a list-based rule.
struct Plateau {
    int8_t occupant[64];           // index in pieces() of the piece on a square, -1 empty
    uint64_t tous = 0;             // occupied squares
    uint64_t camp[2] = {0, 0};     // [1] white pieces, [0] black pieces
    uint64_t genre[2][7] = {};     // [camp][type 0..5], [camp][6] any other type code
    int roi[2] = {-1, -1};         // first uncaptured king of each colour, in list order
    bool regulier = true;

    // Reads pieces() as it stands now.
    void construit();
    // The position after some pieces of the list changed: avant holds their
    // records before, pieces() after (the others are unchanged). Rebuilds in
    // full when a king's capture changed or the result is not regular.
    void suit(const Plateau& precedent, const int8_t* indices, int n, const Piece* avant);
    // Says what a snapshot built afresh from pieces() says. With MORVATH_VERIFIE
    // defined (the sanitizer build) suit aborts when an update fails this.
    bool decritpieces() const;
};

// --- Squares, sets and the fixed tables (tablesplateau.cpp) ---
inline int numerocase(int colonne, int rangee) { return (rangee - 1) * 8 + (colonne - 1); }
inline uint64_t bitcase(int sq) { return uint64_t{1} << sq; }
constexpr int comptebits(uint64_t m) { return __builtin_popcountll(m); }

// Squares reached from each square: knight jumps, king steps, the two
// diagonals in front of a pawn of each colour, and the eight lines (rook
// lines 0..3, bishop lines 4..7, in the generators' order) to the edge.
struct TablesPlateau {
    uint64_t cavalier[64];
    uint64_t roi[64];
    uint64_t pion[2][64];
    uint64_t rayon[8][64];
    TablesPlateau();
};
extern const TablesPlateau tablesplateau;

// The lines that run toward higher square numbers (2, 3, 4 and 7); the build
// checks this against the line directions (tablesplateau.cpp).
inline constexpr unsigned lignesmontantes = (1u << 2) | (1u << 3) | (1u << 4) | (1u << 7);

// A line from sq up to and including its first occupied square.
inline uint64_t ligneplateau(int d, int sq, uint64_t occupation) {
    const uint64_t r = tablesplateau.rayon[d][sq];
    const uint64_t bloque = r & occupation;
    if (!bloque) return r;
    const int premier = (lignesmontantes >> d) & 1u ? __builtin_ctzll(bloque) : 63 - __builtin_clzll(bloque);
    return r & ~tablesplateau.rayon[d][premier];
}
inline uint64_t attaquesdroites(int sq, uint64_t occ) {
    return ligneplateau(0, sq, occ) | ligneplateau(1, sq, occ) | ligneplateau(2, sq, occ) | ligneplateau(3, sq, occ);
}
inline uint64_t attaquesdiagonales(int sq, uint64_t occ) {
    return ligneplateau(4, sq, occ) | ligneplateau(5, sq, occ) | ligneplateau(6, sq, occ) | ligneplateau(7, sq, occ);
}
inline uint64_t attaquescavalier(int sq) { return tablesplateau.cavalier[sq]; }

// --- Controlled squares (controleplateau.cpp) ---
// The set of squares that casesatteintes(couleur, ...) lists when called from
// outside any reach computation. cache: the square of the king taken off the
// board for the duration, or -1.
uint64_t atteintesplateau(const Plateau& b, bool couleur, int cache);

// What coupspiece(p, true) lists for an uncaptured piece p, as a set, with
// the number of its entries; squares listed twice are also in doubles.
struct Controle {
    uint64_t cases = 0;
    uint64_t doubles = 0;
    int entrees = 0;
};
// sansroi / adverse: the other side's reach with p's side's first king hidden,
// and without hiding; only a king needs them, so they are computed on demand.
class PorteeDifferee {
public:
    PorteeDifferee(const Plateau& b, bool couleur, int cache) : b_(&b), couleur_(couleur), cache_(cache) {}
    // A reach already known.
    explicit PorteeDifferee(uint64_t valeur) : b_(nullptr), couleur_(false), cache_(-1), fait_(true), valeur_(valeur) {}
    uint64_t operator()() {
        if (!fait_) {
            valeur_ = atteintesplateau(*b_, couleur_, cache_);
            fait_ = true;
        }
        return valeur_;
    }

private:
    const Plateau* b_;
    bool couleur_;
    int cache_;
    bool fait_ = false;
    uint64_t valeur_ = 0;
};
Controle controlepiece(const Plateau& b, const Piece& p, PorteeDifferee& sansroi, PorteeDifferee& adverse);

// The castling destinations that a king lists inside a reach computation
// (every test but the opponent's reach), with a king hidden on cache (or -1).
uint64_t roquesimbriques(const Plateau& b, const Piece& k, int cache);

// --- The fast forms of the rules (reglesplateau.cpp) ---
// enechec(couleur), destinations(p) and jouesansmessage(coup) on the position
// that b describes (which must be pieces() as it stands), asked from outside
// any rule computation. Irregular positions take the list-based rules.
bool enechecplateau(const Plateau& b, bool couleur);
ListeCases destinationsplateau(const Plateau& b, const Piece& p);
// The pieces that a move changed, as indices into pieces().
struct Changements {
    int8_t indices[4];
    int n = 0;
};
// joueplateau answers the pieces that it changed; n is -1 when it took the
// list road (the position was not regular).
Changements joueplateau(const Plateau& b, Coup coup);
