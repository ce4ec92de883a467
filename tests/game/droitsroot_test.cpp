// Root's saves: a copy goes back to the game's own owner, and to no one else.

#include <sstream>
#include <string>

#include "appels.h"
#include "autresutilisateurs.h"

namespace {

using namespace essaisjeu;

// Root reads a game of MOI's, then finds at the name the same file, another
// file of MOI's, or one that AUTRE put there; the umask is 022. Only a copy
// that goes back to the game's owner keeps the owner and the group of the
// file at the name; any other stays root's own, bounded by both files.
TEST_F(Droits, RootGivesACopyOnlyToTheGamesOwnOwner) {
    const Masque masque(022);
    enum Alanom { lememe, autredumeme, autrui };
    const struct {
        mode_t lu;
        Alanom alanom;
        mode_t modealanom;
        Statut nouveau;
    } cas[] = {
        {0600, lememe, 0644, {0644, MOI, MOI}},
        {0640, autredumeme, 0664, {0640, MOI, MOI}},
        {0600, autrui, 0644, {0600, 0, 0}},
        {0644, autrui, 0666, {0644, 0, 0}},
    };
    for (const auto& c : cas) {
        std::ostringstream quoi;
        const char* const alanom[] = {"the same file", "another file of the owner's", "someone else's"};
        quoi << "read from " << std::oct << c.lu << ", then " << alanom[c.alanom] << " "
             << c.modealanom;
        fichierde("partie", "ancienne\n", MOI, MOI, c.lu);
        Provenance source;
        {
            LectureFichier lu(CIBLE);
            ASSERT_TRUE(lu.ouverte());
            source = lu.provenance();
        }
        if (c.alanom == lememe) {
            ASSERT_EQ(::chmod("partie", c.modealanom), 0);
        } else {
            fs::remove("partie");
            const uid_t qui = c.alanom == autrui ? AUTRE : MOI;
            fichierde("partie", "posee\n", qui, qui, c.modealanom);
        }
        ASSERT_TRUE(remplacefichier(CIBLE, "nouvelle\n", Ecriture::remplace, source)) << quoi.str();
        copieest(quoi.str(), c.nouveau);
        fs::remove("partie");
    }
}

// Where root keeps an owner but cannot give it (EINVAL for an owner that a
// user namespace does not map), it saves nothing: a copy of root's would take
// the game away from its owner. A copy that stays root's own needs no owner
// given, and is made.
TEST_F(Droits, RootThatCannotGiveTheOwnerBackSavesNothing) {
    const Masque masque(022);
    const AppelsNormaux normaux;
    fichierde("partie", "ancienne\n", MOI, MOI, 0644);
    Provenance source;
    {
        LectureFichier lu(CIBLE);
        ASSERT_TRUE(lu.ouverte());
        source = lu.provenance();
    }
    essaisjeu::erreurfchown = EINVAL;
    EXPECT_FALSE(remplacefichier(CIBLE, "nouvelle\n", Ecriture::remplace, source));
    EXPECT_FALSE(remplacefichier(CIBLE, "nouvelle\n"));
    EXPECT_EQ(contenu("partie"), "ancienne\n");
    const Statut reste = statutde("partie");
    EXPECT_EQ(reste.mode, 0644u) << std::oct << reste.mode;
    EXPECT_EQ(reste.proprietaire, MOI);
    EXPECT_EQ(reste.groupe, MOI);
    EXPECT_EQ(entrees(), std::set<std::string>{"partie"});

    fs::remove("partie");
    fichierde("partie", "posee\n", AUTRE, AUTRE, 0644);
    EXPECT_TRUE(remplacefichier(CIBLE, "nouvelle\n", Ecriture::remplace, source));
    copieest("someone else's file at the name", {0644, 0, 0});
}

} // namespace
