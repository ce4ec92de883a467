// Replacing files on disk: modes, links, entries planted at the names a
// write might use, failures, and creations that race other writers.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
// the target's, the game is whole at its name: the creation is made, and the
// first name stays known until the next write removes it.
TEST_F(Disque, ACreationUnderASecondNameIsMadeAndItsFirstNameGoesLater) {
    const AppelsNormaux normaux;
    essaisjeu::sansrenommageexclusif = true;
    essaisjeu::suppressionsratees = 1;
    EXPECT_TRUE(remplacefichier(CIBLE, "nouvelle\n", Ecriture::creation));
    EXPECT_EQ(contenu("partie"), "nouvelle\n");
    std::set<std::string> noms = entrees();
    ASSERT_EQ(noms.size(), 2u);
    noms.erase("partie");
    EXPECT_EQ(contenu(*noms.begin()), "nouvelle\n");
    EXPECT_TRUE(remplacefichier(CIBLE, "ensuite\n"));
    EXPECT_EQ(contenu("partie"), "ensuite\n");
    EXPECT_EQ(entrees(), std::set<std::string>{"partie"});
}

// A new file whose name cannot be removed when its write fails stays known
// to the cleanup on signals, after the write too, until it is gone: a signal
// that ends the program removes it, and so does the next write, before it
// makes a file of its own, or fails. Once it is gone, every signal has its
// own action back.
TEST_F(Disque, ANewFileThatCannotBeRemovedStaysKnownUntilItIsGone) {
    struct sigaction avant {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &avant), 0);
    const auto actionrendue = [&avant] {
        struct sigaction maintenant {};
        ::sigaction(SIGTERM, nullptr, &maintenant);
        return maintenant.sa_handler == avant.sa_handler;
    };
    const auto reste = [] {
        std::set<std::string> noms = entrees();
        noms.erase("partie");
        return noms;
    };
    const AppelsNormaux normaux;
    for (int epreuve = 0; epreuve < 3; ++epreuve) {
        ecrit("partie", "ancienne\n");
        // The text cannot be written, then the new file cannot be removed.
        essaisjeu::ecrituresvides = 1;
        essaisjeu::suppressionsratees = 1;
        EXPECT_FALSE(remplacefichier(CIBLE, "nouvelle\n"));
        EXPECT_EQ(reste().size(), 1u) << epreuve;
        EXPECT_FALSE(actionrendue()) << epreuve;
        if (epreuve == 0) {
            // A signal ends a child of this process: the name goes with it.
            const pid_t fils = ::fork();
            if (fils == 0) {
                ::kill(::getpid(), SIGTERM);
                ::_exit(0);
            }
            int statut = 0;
            ::waitpid(fils, &statut, 0);
            EXPECT_TRUE(WIFSIGNALED(statut) && WTERMSIG(statut) == SIGTERM) << statut;
            EXPECT_TRUE(reste().empty());
        }
        if (epreuve == 1) {
            // Still not removable: the next write fails and leaves all as it is.
            essaisjeu::suppressionsratees = 1;
            EXPECT_FALSE(remplacefichier(CIBLE, "encore\n"));
            EXPECT_EQ(reste().size(), 1u);
            EXPECT_EQ(contenu("partie"), "ancienne\n");
        }
        EXPECT_TRUE(remplacefichier(CIBLE, "enfin\n")) << epreuve;
        EXPECT_EQ(contenu("partie"), "enfin\n") << epreuve;
        EXPECT_TRUE(reste().empty()) << epreuve;
        EXPECT_TRUE(actionrendue()) << epreuve;
    }
}

// A close of the new file that fails (a late write error) fails the write.
// Where the directory can be opened, the file is closed before the rename,
// and the previous file stays as it was; in a directory that cannot be read
// (mode 0300) it is closed after the flush, and the name holds the new file,
// not known to be on disk.
TEST_F(Droits, AFailedCloseOfTheNewFileFailsTheWrite) {
    ASSERT_EQ(::chown(".", MOI, MOI), 0);
    for (mode_t modedossier : {0700, 0300}) {
        ASSERT_EQ(::chmod(".", 0700), 0);
        ecrit("partie", "ancienne\n");
        ASSERT_EQ(::chown("partie", MOI, MOI), 0);
        ASSERT_EQ(::chmod(".", modedossier), 0);
        EXPECT_TRUE(comme(MOI, MOI, {MOI}, [] {
            const AppelsNormaux normaux;
            essaisjeu::fermeturesratees = 1;
            return !remplacefichier(CIBLE, "nouvelle\n") && essaisjeu::fermeturesratees == 0;
        })) << std::oct << modedossier;
        ASSERT_EQ(::chmod(".", 0700), 0);
        EXPECT_EQ(contenu("partie"), modedossier == 0700 ? "ancienne\n" : "nouvelle\n")
            << std::oct << modedossier;
        EXPECT_EQ(entrees(), std::set<std::string>{"partie"}) << std::oct << modedossier;
        fs::remove("partie");
    }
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
