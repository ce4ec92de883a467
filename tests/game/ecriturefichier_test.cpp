// Replacing files on disk: modes, links, entries planted at the names a
// write might use, failures, and creations that race other writers.

#include <sys/stat.h>

#include <cerrno>

#include <set>
#include <string>
#include <vector>

#include "appels.h"
#include "autresutilisateurs.h"

namespace {

using namespace essaisjeu;

TEST_F(Disque, ReplacementKeepsTheModeOfTheFileItReplaces) {
    const Masque masque(077); // the umask must not narrow a kept mode
    const bool root = ::geteuid() == 0;
    for (mode_t mode : {0600, 0640, 0644, 0604, 0755, 0444, 0400}) {
        ecrit("partie", "ancienne\n");
        ::chmod("partie", mode);
        // A file the user may not write is refused, as writing it in place
        // would be; root may write any file.
        const bool inscriptible = root || (mode & 0200);
        EXPECT_EQ(remplacefichier(CIBLE, "nouvelle\n"), inscriptible) << std::oct << mode;
        EXPECT_EQ(contenu("partie"), inscriptible ? "nouvelle\n" : "ancienne\n") << std::oct << mode;
        EXPECT_EQ(modede("partie"), mode) << std::oct << mode;
        EXPECT_EQ(entrees(), std::set<std::string>{"partie"});
        ::chmod("partie", 0600);
        fs::remove("partie");
    }
}

TEST_F(Disque, ANewFileTakesTheUmask) {
    const struct {
        mode_t masque, mode;
    } cas[] = {{022, 0644}, {027, 0640}, {077, 0600}, {0, 0666}, {0777, 0}};
    for (const auto& c : cas) {
        {
            const Masque masque(c.masque);
            ASSERT_TRUE(remplacefichier(CIBLE, "1\n"));
        }
        EXPECT_EQ(modede("partie"), c.mode) << std::oct << c.masque;
        ::chmod("partie", 0600);
        EXPECT_EQ(contenu("partie"), "1\n");
        fs::remove("partie");
    }
}

TEST_F(Disque, ALinkIsReplacedByAFileAndWhatItLeadsToStays) {
    ecrit("dehors", "ailleurs\n");
    ::chmod("dehors", 0640);
    fs::create_symlink("dehors", "partie");
    ASSERT_TRUE(remplacefichier(CIBLE, "nouvelle\n"));
    EXPECT_FALSE(fs::is_symlink("partie"));
    EXPECT_EQ(contenu("partie"), "nouvelle\n");
    EXPECT_EQ(modede("partie"), 0640u); // the mode of what the link led to
    EXPECT_EQ(contenu("dehors"), "ailleurs\n");

    // A link that leads nowhere, or an entry that is no file, gives way to a
    // new file; a directory does not.
    fs::remove("partie");
    fs::create_symlink("absent", "partie");
    EXPECT_TRUE(remplacefichier(CIBLE, "2\n"));
    EXPECT_EQ(contenu("partie"), "2\n");
    EXPECT_FALSE(fs::exists("absent"));
    fs::remove("partie");
    ASSERT_EQ(::mkfifo("partie", 0600), 0);
    EXPECT_TRUE(remplacefichier(CIBLE, "3\n"));
    EXPECT_EQ(contenu("partie"), "3\n");
    fs::remove("partie");
    fs::create_directory("partie");
    EXPECT_FALSE(remplacefichier(CIBLE, "4\n"));
    EXPECT_TRUE(fs::is_directory("partie"));
    EXPECT_EQ(entrees(), (std::set<std::string>{"dehors", "partie"}));
}

TEST_F(Disque, EntriesPlantedAtTemporaryNamesAreNeitherFollowedNorRemoved) {
    ecrit("dehors", "ailleurs\n");
    ecrit("partie", "ancienne\n");
    // Whatever the new file's name, these are no way into another file.
    const std::vector<std::string> plantes = {"partie.tmp", "partie.tmp.", "partie.tmp.aaaaaaaaaa",
                                              "partie.tmp.0000000000", ".partie.tmp"};
    for (const std::string& nom : plantes) fs::create_symlink("dehors", nom);
    fs::create_hard_link("dehors", "partie.tmp.dur");
    fs::create_directory("partie.tmp.dossier");
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(remplacefichier(CIBLE, std::to_string(i) + "\n"));
    EXPECT_EQ(contenu("partie"), "49\n");
    EXPECT_EQ(contenu("dehors"), "ailleurs\n");
    std::set<std::string> attendues(plantes.begin(), plantes.end());
    attendues.insert({"dehors", "partie", "partie.tmp.dur", "partie.tmp.dossier"});
    EXPECT_EQ(entrees(), attendues);
}

TEST_F(Disque, AFailedWriteLeavesThePreviousFileAndNoNewOne) {
    ecrit("partie", "ancienne\n");
    ::chmod("partie", 0640);
    {
        const RienNeSEcrit limite;
        EXPECT_FALSE(remplacefichier(CIBLE, "nouvelle\n"));
    }
    EXPECT_EQ(contenu("partie"), "ancienne\n");
    EXPECT_EQ(modede("partie"), 0640u);
    EXPECT_EQ(entrees(), std::set<std::string>{"partie"});
    // An empty text is a file all the same.
    EXPECT_TRUE(remplacefichier(CIBLE, ""));
    EXPECT_EQ(contenu("partie"), "");
}

TEST_F(Disque, AWriteThatWritesNothingFails) {
    ecrit("partie", "ancienne\n");
    ::chmod("partie", 0640);
    {
        const AppelsNormaux normaux;
        // Were it tried again, the thousand-and-first would go through.
        essaisjeu::ecrituresvides = 1000;
        EXPECT_FALSE(remplacefichier(CIBLE, "nouvelle\n"));
    }
    EXPECT_EQ(contenu("partie"), "ancienne\n");
    EXPECT_EQ(modede("partie"), 0640u);
    EXPECT_EQ(entrees(), std::set<std::string>{"partie"});
}

// Another writer puts an entry at the name while this write is on its way to
// the disk. A creation leaves it there and fails; a replacement goes over it.
// Both ways of creating are tried: the rename that never replaces, and the
// second name that the file systems without it fall back on.
TEST_F(Disque, ACreationNeverTakesThePlaceOfAnEntryThatAppeared) {
    for (bool exclusif : {true, false}) {
        const AppelsNormaux normaux;
        essaisjeu::sansrenommageexclusif = !exclusif;
        essaisjeu::pendantfsync = [] { ecrit("partie", "sauvee par une autre\n"); };
        EXPECT_FALSE(remplacefichier(CIBLE, "nouvelle\n", Ecriture::creation)) << exclusif;
        EXPECT_EQ(contenu("partie"), "sauvee par une autre\n");
        EXPECT_EQ(entrees(), std::set<std::string>{"partie"});
        fs::remove("partie");

        essaisjeu::pendantfsync = [] { fs::create_symlink("absent", "partie"); };
        EXPECT_FALSE(remplacefichier(CIBLE, "nouvelle\n", Ecriture::creation)) << exclusif;
        EXPECT_TRUE(fs::is_symlink("partie"));
        EXPECT_EQ(entrees(), std::set<std::string>{"partie"});
        fs::remove("partie");

        // The name still free: the file is created under that one name.
        EXPECT_TRUE(remplacefichier(CIBLE, "nouvelle\n", Ecriture::creation)) << exclusif;
        EXPECT_EQ(contenu("partie"), "nouvelle\n");
        EXPECT_EQ(fs::hard_link_count("partie"), 1u);
        EXPECT_EQ(entrees(), std::set<std::string>{"partie"});
        fs::remove("partie");

        essaisjeu::pendantfsync = [] { ecrit("partie", "sauvee par une autre\n"); };
        EXPECT_TRUE(remplacefichier(CIBLE, "nouvelle\n")) << exclusif;
        EXPECT_EQ(contenu("partie"), "nouvelle\n");
        EXPECT_EQ(entrees(), std::set<std::string>{"partie"});
        fs::remove("partie");
    }
}

// A save is done once its rename is on disk: a directory flush that fails
// fails the save, though the name already holds the new file; a file system
// that cannot flush a directory by itself has done all it can. Replacements
// and creations alike.
TEST_F(Disque, ASaveIsDoneOnlyOnceItsRenameIsFlushed) {
    const struct {
        int erreur;
        bool reussit;
    } cas[] = {{0, true}, {EIO, false}, {ENOSPC, false}, {EINVAL, true}};
    for (const auto& c : cas) {
        for (Ecriture ecriture : {Ecriture::remplace, Ecriture::creation}) {
            const bool creation = ecriture == Ecriture::creation;
            if (!creation) ecrit("partie", "ancienne\n");
            const AppelsNormaux normaux;
            essaisjeu::erreurfsyncdossier = c.erreur;
            EXPECT_EQ(remplacefichier(CIBLE, "nouvelle\n", ecriture), c.reussit) << c.erreur << " " << creation;
            EXPECT_EQ(contenu("partie"), "nouvelle\n") << c.erreur << " " << creation;
            EXPECT_EQ(entrees(), std::set<std::string>{"partie"}) << c.erreur << " " << creation;
            // A directory that can be opened is flushed by itself.
            EXPECT_EQ(essaisjeu::appelssyncfs, 0);
            fs::remove("partie");
        }
    }
}

// Where the name of the new file cannot be taken off after it has been given
// the target's, the game would be left under a second name: the write fails,
// and that name is removed once it can be.
TEST_F(Disque, ACreationLeavesNoSecondNameBehind) {
    const AppelsNormaux normaux;
    essaisjeu::sansrenommageexclusif = true;
    essaisjeu::suppressionsratees = 1;
    EXPECT_FALSE(remplacefichier(CIBLE, "nouvelle\n", Ecriture::creation));
    EXPECT_EQ(contenu("partie"), "nouvelle\n");
    EXPECT_EQ(entrees(), std::set<std::string>{"partie"});
}

// A directory its user may write and search but not read (mode 0300) cannot
// be opened to be flushed: the whole file system is, through the new file.
TEST_F(Droits, ADirectoryThatCannotBeReadIsFlushedWithItsFileSystem) {
    ASSERT_EQ(::chown(".", MOI, MOI), 0);
    ASSERT_EQ(::chmod(".", 0300), 0);
    for (int erreur : {0, EIO}) {
        EXPECT_TRUE(comme(MOI, MOI, {MOI}, [erreur] {
            const AppelsNormaux normaux;
            essaisjeu::erreursyncfs = erreur;
            const bool reussi = remplacefichier(CIBLE, "nouvelle\n");
            return reussi == (erreur == 0) && essaisjeu::appelssyncfs == 1;
        })) << erreur;
        EXPECT_EQ(contenu("partie"), "nouvelle\n");
        EXPECT_EQ(entrees(), std::set<std::string>{"partie"});
        fs::remove("partie");
    }
    ::chmod(".", 0700);
}

} // namespace
