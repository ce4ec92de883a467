// The snapshot's fixed tables: the squares that each kind of step reaches
// from each square, built once at start-up.
#include "position/generation.h"
#include "position/plateau.h"
#include "position/plateauinterne.h"

namespace {

// The line directions: rook lines 0..3, then bishop lines 4..7, each group
// turned as the list-based generator turns it (coupslignes), so that the
// lines come in the generators' order.
struct Directions {
    int pas[8][2];
};
constexpr Directions directions() {
    Directions r{};
    for (int groupe = 0; groupe < 2; ++groupe) {
        Paire d = groupe == 0 ? premieredroite() : premierediagonale();
        for (int i = 0; i < 4; ++i) {
            d = produit(d, quartdetour);
            r.pas[4 * groupe + i][0] = d.x;
            r.pas[4 * groupe + i][1] = d.y;
        }
    }
    return r;
}
constexpr Directions lignes = directions();

// ligneplateau and the listing of a line's destinations read a line's first
// occupied square from its lowest or highest bit: lignesmontantes must name
// exactly the lines whose steps raise the square number.
constexpr bool montantesjustes() {
    for (int d = 0; d < 8; ++d) {
        const bool monte = 8 * lignes.pas[d][1] + lignes.pas[d][0] > 0;
        if (monte != (((lignesmontantes >> d) & 1u) != 0)) return false;
    }
    return true;
}
static_assert(montantesjustes(), "lignesmontantes does not match the line directions");

} // namespace

const TablesPlateau tablesplateau;

TablesPlateau::TablesPlateau() {
    const auto& pas = lignes.pas;
    for (int r = 1; r <= 8; ++r) {
        for (int c = 1; c <= 8; ++c) {
            const int sq = numerocase(c, r);
            cavalier[sq] = roi[sq] = pion[0][sq] = pion[1][sq] = 0;
            for (const auto& s : sautscavalier)
                if (surechiquier(c + s[0], r + s[1])) cavalier[sq] |= bitcase(numerocase(c + s[0], r + s[1]));
            for (int dc = -1; dc <= 1; ++dc)
                for (int dr = -1; dr <= 1; ++dr)
                    if ((dc || dr) && surechiquier(c + dc, r + dr)) roi[sq] |= bitcase(numerocase(c + dc, r + dr));
            for (int camp = 0; camp < 2; ++camp) {
                const int devant = camp ? r + 1 : r - 1;
                for (int dc : {-1, 1})
                    if (surechiquier(c + dc, devant)) pion[camp][sq] |= bitcase(numerocase(c + dc, devant));
            }
            for (int d = 0; d < 8; ++d) {
                rayon[d][sq] = 0;
                for (int i = 1; surechiquier(c + i * pas[d][0], r + i * pas[d][1]); ++i)
                    rayon[d][sq] |= bitcase(numerocase(c + i * pas[d][0], r + i * pas[d][1]));
            }
        }
    }
}
