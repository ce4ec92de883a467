// Reading and replacing files on disk: modes, links, entries planted at the
// names a write might use, failures, and signals arriving in the middle of
// writes.

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "game/disque.h"
#include "outils.h"

namespace {

using essaisjeu::Repertoire;
using essaisjeu::RienNeSEcrit;

namespace fs = std::filesystem;

const std::string CIBLE = "./partie";

// Sets the umask for the life of the object.
class Masque {
public:
    explicit Masque(mode_t masque) : ancien_(::umask(masque)) {}
    ~Masque() { ::umask(ancien_); }
    Masque(const Masque&) = delete;
    Masque& operator=(const Masque&) = delete;

private:
    mode_t ancien_;
};

mode_t modede(const std::string& chemin) {
    struct stat etat {};
    EXPECT_EQ(::lstat(chemin.c_str(), &etat), 0) << chemin;
    return etat.st_mode & 07777;
}

std::set<std::string> entrees() {
    std::set<std::string> noms;
    for (const auto& e : fs::directory_iterator(".")) noms.insert(e.path().filename().string());
    return noms;
}

class Disque : public Repertoire {
protected:
    static std::string lu(const std::string& chemin) {
        LectureFichier fichier(chemin);
        if (!fichier.ouverte()) return "<pas ouvert>";
        std::string texte;
        std::getline(fichier.flux(), texte, '\0');
        return texte;
    }
};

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

TEST_F(Disque, AnEntryExistsWhenLstatFindsIt) {
    ecrit("fichier", "x");
    fs::create_directory("dossier");
    fs::create_symlink("absent", "pendant");
    fs::create_symlink("boucle", "boucle");
    fs::create_symlink("fichier", "lien");
    const struct {
        const char* nom;
        bool existe;
    } cas[] = {{"fichier", true}, {"dossier", true},  {"pendant", true}, {"boucle", true},
               {"lien", true},    {"absent", false},  {"", false},       {"./absent", false},
               {"./pendant", true}};
    for (const auto& c : cas) EXPECT_EQ(entreeexiste(c.nom), c.existe) << c.nom;
}

TEST_F(Disque, OnlyARegularFileIsOpenedForReading) {
    ecrit("fichier", "12 34\n");
    fs::create_symlink("fichier", "lien");
    fs::create_directory("dossier");
    fs::create_symlink("absent", "pendant");
    fs::create_symlink("boucle", "boucle");
    ASSERT_EQ(::mkfifo("tube", 0600), 0); // no writer will ever come
    const struct {
        const char* nom;
        const char* texte;
    } cas[] = {{"./fichier", "12 34\n"},    {"./lien", "12 34\n"},      {"./dossier", "<pas ouvert>"},
               {"./pendant", "<pas ouvert>"}, {"./boucle", "<pas ouvert>"}, {"./tube", "<pas ouvert>"},
               {"./absent", "<pas ouvert>"}};
    for (const auto& c : cas) EXPECT_EQ(lu(c.nom), c.texte) << c.nom;

    // Not opened: the stream reads nothing, as a failed stream does.
    LectureFichier rien("./dossier");
    int v = 7;
    rien.flux() >> v;
    EXPECT_TRUE(rien.flux().fail());
    EXPECT_EQ(v, 7);
    // A file longer than one buffer is read to its end.
    std::string long_(20000, ' ');
    long_ += "5";
    ecrit("long", long_);
    LectureFichier fichier("./long");
    fichier.flux() >> v;
    EXPECT_EQ(v, 5);
}

TEST_F(Disque, AFailedReadIsNoEndOfFile) {
    // Read from offset 0, the process's own memory fails with EIO.
    fs::create_symlink("/proc/self/mem", "memoire");
    LectureFichier fichier("./memoire");
    ASSERT_TRUE(fichier.ouverte());
    int v = 7;
    fichier.flux() >> v;
    EXPECT_TRUE(fichier.flux().bad());
    EXPECT_EQ(v, 7);
    // Nothing more comes of it, even once the stream is cleared.
    fichier.flux().clear();
    fichier.flux() >> v;
    EXPECT_TRUE(fichier.flux().bad());
    // An empty file only ends.
    ecrit("vide", "");
    LectureFichier vide("./vide");
    vide.flux() >> v;
    EXPECT_TRUE(vide.flux().fail() && vide.flux().eof());
    EXPECT_FALSE(vide.flux().bad());
}

// A child process replaces the file over and over until a signal comes. The
// parent sends it at a random moment: the child must end by that signal, as
// it would without the program's handler, and leave no new file behind.
class Signaux : public Disque {
protected:
    static constexpr int nbremplacements = 1000000;

    // Answers how the child ended (its wait status).
    static int remplaceenboucle(int signal, bool ignore, std::mt19937& hasard) {
        ecrit("partie", "0\n");
        const pid_t fils = ::fork();
        if (fils == 0) {
            if (ignore) std::signal(signal, SIG_IGN);
            for (int i = 0; i < nbremplacements; ++i) {
                if (!remplacefichier(CIBLE, std::to_string(i) + "\n")) ::_exit(3);
                if (ignore && i == 300) ::_exit(0);
            }
            ::_exit(2);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(
            std::uniform_int_distribution<int>(2000, 20000)(hasard)));
        ::kill(fils, signal);
        if (ignore) ::kill(fils, signal);
        int statut = 0;
        ::waitpid(fils, &statut, 0);
        return statut;
    }
};

TEST_F(Signaux, ASignalDuringWritesLeavesNoNewFile) {
    std::mt19937 hasard(9);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        for (int essai = 0; essai < 15; ++essai) {
            const int statut = remplaceenboucle(signal, false, hasard);
            ASSERT_TRUE(WIFSIGNALED(statut)) << signal << " " << statut;
            EXPECT_EQ(WTERMSIG(statut), signal);
            EXPECT_EQ(entrees(), std::set<std::string>{"partie"}) << signal << " " << essai;
            // Whole: one number and its line end.
            const std::string texte = contenu("partie");
            EXPECT_TRUE(!texte.empty() && texte.back() == '\n' &&
                        texte.find_first_not_of("0123456789\n") == std::string::npos)
                << texte;
        }
    }
}

TEST_F(Signaux, AnIgnoredSignalStaysIgnored) {
    std::mt19937 hasard(4);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        const int statut = remplaceenboucle(signal, true, hasard);
        ASSERT_TRUE(WIFEXITED(statut)) << signal << " " << statut;
        EXPECT_EQ(WEXITSTATUS(statut), 0) << signal;
        EXPECT_EQ(contenu("partie"), "300\n");
        EXPECT_EQ(entrees(), std::set<std::string>{"partie"});
    }
    // Outside a write the handler is not in place: what was there before is.
    struct sigaction action {};
    ::sigaction(SIGTERM, nullptr, &action);
    EXPECT_TRUE(action.sa_handler == SIG_DFL || action.sa_handler == SIG_IGN);
}

} // namespace
