// The snapshot's fixed tables: the squares that each kind of step reaches
// from each square, built once at start-up.
#include "position/plateau.h"
#include "position/plateauinterne.h"

namespace {

// Rook lines 0..3 and bishop lines 4..7, in the generators' order.
constexpr int pas[8][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}, {-1, 1}, {-1, -1}, {1, -1}, {1, 1}};

} // namespace

const TablesPlateau tablesplateau;

TablesPlateau::TablesPlateau() {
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
