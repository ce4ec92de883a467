// What stands at the name a save would replace: a status or an ACL that
// cannot be read there fails the save rather than passing for nothing at the
// name, and the game goes on with the file it was read from. On the file a
// game is read from, an ACL that cannot be read lets no one in.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>

#include "appels.h"
#include "fichiersdisque.h"
#include "game/fichiers.h"

namespace {

using namespace essaisjeu;

// Which inode an entry is (the entry itself, a link included).
struct Inode {
    dev_t peripherique;
    ino_t numero;
    bool operator==(const Inode& autre) const {
        return peripherique == autre.peripherique && numero == autre.numero;
    }
};

Inode inodede(const std::string& chemin) {
    struct stat etat {};
    EXPECT_EQ(::lstat(chemin.c_str(), &etat), 0) << chemin;
    return {etat.st_dev, etat.st_ino};
}

// A short game: no piece, then a game state unlike a fresh run's (depth 5,
// move 7).
const std::string PARTIE = "0\n2\n5\n0\n1\n-10\n-10\n7\n";

// The status of the file at the name or of the file a link there leads to,
// or its ACL, that cannot be read (EIO from a failing disk, say) fails the
// save: the file could be one this user may not write, or whose ACL shuts
// someone out. The entry stays byte for byte, the same inode, and no new
// file is left beside it. "No ACL" and "no ACLs on this file system" are
// answers, and the save goes on with the file's bits. The umask is 022.
TEST_F(Disque, WhatCannotBeReadOfTheFileAtTheNameFailsTheSave) {
    const Masque masque(022);
    enum Rate { statut, acl };
    enum Forme { fichier, lien };
    const struct {
        const char* quoi;
        Forme forme;
        Rate rate;
        int erreur;
        bool reussit;
    } cas[] = {
        {"status of the file at the name", fichier, statut, EIO, false},
        {"status of the file a link at the name leads to", lien, statut, EIO, false},
        {"ACL of the file at the name", fichier, acl, EIO, false},
        {"ACL of the file a link at the name leads to", lien, acl, EIO, false},
        {"no ACL on the file at the name", fichier, acl, ENODATA, true},
        {"no ACLs on the file system of the file a link leads to", lien, acl, ENOTSUP, true},
    };
    for (const auto& c : cas) {
        const std::string vise = c.forme == lien ? "dehors" : "partie";
        ecrit(vise, "ancienne\n");
        ASSERT_EQ(::chmod(vise.c_str(), 0640), 0);
        if (c.forme == lien) fs::create_symlink("dehors", "partie");
        const Inode alanom = inodede("partie");
        const Inode fichiervise = inodede(vise);
        bool fait = false;
        {
            const AppelsNormaux normaux;
            if (c.rate == statut) {
                statutvise = vise;
                erreurstatut = c.erreur;
            } else {
                aclratee = vise;
                erreuracl = c.erreur;
            }
            fait = remplacefichier(CIBLE, "nouvelle\n");
        }
        EXPECT_EQ(fait, c.reussit) << c.quoi;
        std::set<std::string> attendues{"partie"};
        if (c.forme == lien) attendues.insert("dehors");
        EXPECT_EQ(entrees(), attendues) << c.quoi;
        if (c.reussit) {
            EXPECT_FALSE(fs::is_symlink("partie")) << c.quoi;
            EXPECT_EQ(contenu("partie"), "nouvelle\n") << c.quoi;
            EXPECT_EQ(modede("partie"), 0640u) << c.quoi;
        } else {
            EXPECT_EQ(fs::is_symlink("partie"), c.forme == lien) << c.quoi;
            EXPECT_TRUE(inodede("partie") == alanom) << c.quoi;
            EXPECT_TRUE(inodede(vise) == fichiervise) << c.quoi;
            EXPECT_EQ(contenu(vise), "ancienne\n") << c.quoi;
            EXPECT_EQ(modede(vise), 0640u) << c.quoi;
        }
        fs::remove("partie");
        fs::remove("dehors");
    }
}

// Through the game: S reports the save it could not make, the file stays as
// it was, and the game's own file is still the one it was read from, so
// that the next save, once the file can be told, replaces it with its own
// rights.
TEST_F(Disque, ASaveThatCannotTellTheFileAtTheNameIsReportedAndChangesNothing) {
    const Masque masque(022);
    ecrit(fichiersauvegarde, PARTIE);
    ASSERT_EQ(::chmod(fichiersauvegarde.c_str(), 0640), 0);
    chargepartie();
    ASSERT_TRUE(provenancepartie().has_value());
    const Identite chargee = provenancepartie()->identite;
    const Inode avant = inodede(fichiersauvegarde);
    for (const bool parstatut : {true, false}) {
        const char* const quoi = parstatut ? "status" : "ACL";
        efface();
        {
            const AppelsNormaux normaux;
            if (parstatut) {
                statutvise = fichiersauvegarde;
                erreurstatut = EIO;
            } else {
                aclratee = fichiersauvegarde;
            }
            EXPECT_FALSE(sauvepartie()) << quoi;
        }
        EXPECT_EQ(lue(), "Impossible de sauvegarder la partie dans morvath_sauvegarde.mrv \n")
            << quoi;
        EXPECT_EQ(contenu(fichiersauvegarde), PARTIE) << quoi;
        EXPECT_TRUE(inodede(fichiersauvegarde) == avant) << quoi;
        EXPECT_EQ(entrees(), std::set<std::string>{fichiersauvegarde}) << quoi;
        ASSERT_TRUE(provenancepartie().has_value()) << quoi;
        EXPECT_TRUE(memefichier(provenancepartie()->identite, chargee)) << quoi;
    }
    ASSERT_EQ(::chmod(fichiersauvegarde.c_str(), 0644), 0);
    EXPECT_TRUE(sauvepartie());
    EXPECT_EQ(modede(fichiersauvegarde), 0644u);
    EXPECT_EQ(entrees(), std::set<std::string>{fichiersauvegarde});
}

// An ACL that cannot be read on the file a game is read from gives no one
// anything: the game loads all the same, and once another file stands at
// the name, its copy is its owner's alone. The umask is 022.
TEST_F(Disque, AnAclThatCannotBeReadOnTheFileLoadedGivesNoOneAnything) {
    const Masque masque(022);
    ecrit(fichiersauvegarde, PARTIE);
    ASSERT_EQ(::chmod(fichiersauvegarde.c_str(), 0644), 0);
    {
        const AppelsNormaux normaux;
        aclratee = fichiersauvegarde;
        {
            LectureFichier fichier("./" + fichiersauvegarde);
            ASSERT_TRUE(fichier.ouverte());
            EXPECT_EQ(fichier.provenance().borne.partage, 0u);
            EXPECT_EQ(fichier.provenance().borne.mode, 0644u);
        }
        EXPECT_EQ(lu("./" + fichiersauvegarde), PARTIE);
        chargepartie();
    }
    EXPECT_EQ(lue(), SEPARATEUR + "Partie charg" CP_E_AIGU "e depuis morvath_sauvegarde.mrv \n");
    EXPECT_EQ(partie().profondeur, 5);
    EXPECT_EQ(partie().tour, 7);
    ASSERT_TRUE(provenancepartie().has_value());
    EXPECT_EQ(provenancepartie()->borne.partage, 0u);

    fs::remove(fichiersauvegarde);
    ecrit(fichiersauvegarde, "posee\n");
    ASSERT_EQ(::chmod(fichiersauvegarde.c_str(), 0644), 0);
    EXPECT_TRUE(sauvepartie());
    EXPECT_EQ(modede(fichiersauvegarde), 0600u);
}

} // namespace
