/*
 * Gets the machine's move from the search, and retries a foreseen mate one ply shallower at a
 * time, keeping the shallowest search that still foresees one.
 */
#include "engine/machine.h"

#include "engine/recherche.h"
#include "position/console.h"
#include "position/etat.h"

int niveaumat = 0;
int matinitial = 0;

Coup coupmachine() {
    if (partie().trait) console() << "machine joue les blancs ";
    return meilleurcoup(partie().trait);
}

Coup raccourcitmat(Coup m) {
    // The outermost call records the first move's mate flag; niveaumat counts the nested calls.
    if (niveaumat == 0) matinitial = m.meneaumat;
    ++niveaumat;
    if (partie().profondeur > 1) {
        partie().profondeur -= 1;
        const Coup garde = m;
        if (partie().verbosite > 2) console() << "prof=" << partie().profondeur << " " << matinitial;
        m = meilleurcoup(partie().trait);
        if (m.meneaumat != 0) {
            m = raccourcitmat(m);
        } else if (matinitial == 1) {
            m = garde;
            partie().profondeur += 1;
        }
    }
    --niveaumat;
    return m;
}
