// The fingerprints that the search keeps beside the history: they agree where
// piece equality does, so that the repetition count skips no equal list; and
// the stack holds, for each entry, the fingerprint of that entry, which the
// checking build makes sure of at every push.

#include <string>
#include <utility>
#include <vector>

#include "engine/empreintes.h"
#include "outils.h"

namespace {

using essaismoteur::etapecourante;
using essaismoteur::Moteur;

class Empreintes : public Moteur {
protected:
    void SetUp() override {
        Moteur::SetUp();
        pose(ROI, true, 5, 1);
        pose(TOUR, true, 1, 1);
        pose(ROI, false, 5, 8);
        pose(PION, false, 4, 7, 0);
    }
};

TEST_F(Empreintes, SuiventLEgaliteDesPieces) {
    // Each change against the position set up: equal lists share their
    // fingerprint, whatever the stamps; a list that differs in any field that
    // equality compares, or only in the order of its pieces, has another.
    struct Cas {
        const char* quoi;
        void (*change)(std::vector<Piece>&);
    };
    const Cas cas[] = {
        {"nothing", [](std::vector<Piece>&) {}},
        {"a stamp", [](std::vector<Piece>& l) { l[3].derniertour = -7; }},
        {"a square", [](std::vector<Piece>& l) { l[1].position = Case(1, 2); }},
        {"a column", [](std::vector<Piece>& l) { l[1].position = Case(2, 1); }},
        {"a capture", [](std::vector<Piece>& l) { l[3].prise = true; }},
        {"a kind", [](std::vector<Piece>& l) { l[1].type = REINE; }},
        {"a colour", [](std::vector<Piece>& l) { l[3].couleur = true; }},
        {"the order", [](std::vector<Piece>& l) { std::swap(l[0], l[2]); }},
        {"one piece less", [](std::vector<Piece>& l) { l.pop_back(); }},
    };
    const std::vector<Piece> depart = pieces();
    for (const Cas& c : cas) {
        std::vector<Piece> autre = depart;
        c.change(autre);
        const bool egales = autre.size() == depart.size() && memespieces(autre, depart);
        EXPECT_EQ(empreinte(autre) == empreinte(depart), egales) << c.quoi;
    }
}

TEST_F(Empreintes, ChacunePousseeEstCelleDeSonEntree) {
    // A game of two entries, with their fingerprints beside them, then the
    // entry of the position that a move reaches.
    std::vector<Etape> histoire;
    histoire.push_back(etapecourante());
    pieces()[1].position = Case(1, 5);
    histoire.push_back(etapecourante());
    const std::vector<uint64_t> pile = {empreinte(histoire[0].first), empreinte(histoire[1].first)};
    pieces()[2].position = Case(5, 7);
    histoire.push_back(etapecourante());
    const uint64_t juste = empreinte(pieces());
#ifdef MORVATH_VERIFIE
    // The checking build stops at a push that does not stand for the entry
    // beside which it lands.
    struct Faute {
        const char* quoi;
        uint64_t empreinte;
        std::size_t avant; // fingerprints kept before the push
        const char* message;
    };
    const Faute fautes[] = {
        {"the parent's", pile[1], 2, "l'empreinte poussee n'est pas celle des pieces de l'entree 2 de l'historique"},
        {"none", 0, 2, "l'empreinte poussee n'est pas celle des pieces de l'entree 2 de l'historique"},
        {"one entry too late", juste, 3, "3 empreintes avant la poussee pour un historique de 3 positions"},
        {"one entry too early", juste, 1, "1 empreintes avant la poussee pour un historique de 3 positions"},
    };
    for (const Faute& f : fautes) {
        std::vector<uint64_t> mal = pile;
        mal.resize(f.avant, juste);
        EXPECT_DEATH(pousseempreinte(mal, f.empreinte, histoire), std::string("pousseempreinte : ") + f.message)
            << f.quoi;
    }
#endif
    std::vector<uint64_t> bien = pile;
    pousseempreinte(bien, juste, histoire);
    EXPECT_EQ(bien, (std::vector<uint64_t>{pile[0], pile[1], juste}));
}

} // namespace
