// Reading and replacing files on disk: modes, owners and groups, links,
// entries planted at the names a write might use, failures, creations that
// race other writers, and signals arriving in the middle of writes.

#include <grp.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "appels.h"
#include "game/disque.h"
#include "outils.h"

namespace {

using essaisjeu::AppelsNormaux;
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

// ---- rights, owners and groups, with other users ----

// Users and a group that no one else uses on the test machine.
constexpr uid_t MOI = 65534;    // the user who saves (nobody)
constexpr uid_t AUTRE = 65533;  // someone else, with a group of the same number
constexpr gid_t EQUIPE = 65530; // a group that both may share

struct Statut {
    mode_t mode;
    uid_t proprietaire;
    gid_t groupe;
};

Statut statutde(const std::string& chemin) {
    struct stat etat {};
    EXPECT_EQ(::lstat(chemin.c_str(), &etat), 0) << chemin;
    return {static_cast<mode_t>(etat.st_mode & 07777), etat.st_uid, etat.st_gid};
}

// Runs the action in a child process as that user, in that group and those
// supplementary groups, with the umask 077; answers whether it held.
bool comme(uid_t uid, gid_t gid, std::vector<gid_t> groupes, const std::function<bool()>& action) {
    const pid_t fils = ::fork();
    if (fils == 0) {
        ::umask(077);
        if (::setgroups(groupes.size(), groupes.data()) != 0 || ::setresgid(gid, gid, gid) != 0 ||
            ::setresuid(uid, uid, uid) != 0)
            ::_exit(2);
        ::_exit(action() ? 0 : 1);
    }
    int statut = 0;
    ::waitpid(fils, &statut, 0);
    EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) < 2) << "child status " << statut;
    return WIFEXITED(statut) && WEXITSTATUS(statut) == 0;
}

bool sauvecommemoi() {
    return comme(MOI, MOI, {MOI}, [] { return remplacefichier(CIBLE, "nouvelle\n"); });
}

class Droits : public Disque {
protected:
    void SetUp() override {
        Disque::SetUp();
        if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as other users";
        // A directory where every user may put and rename entries.
        ::chmod(".", 0777);
    }
    // A file of that owner, group and mode (set last: a change of owner
    // clears setuid and setgid bits).
    static void fichierde(const std::string& nom, const std::string& texte, uid_t proprietaire,
                          gid_t groupe, mode_t mode) {
        ecrit(nom, texte);
        ASSERT_EQ(::chown(nom.c_str(), proprietaire, groupe), 0);
        ASSERT_EQ(::chmod(nom.c_str(), mode), 0);
    }
};

// Only permission bits carry over, from the file at the name or from the
// file a link leads to when it is the saving user's own; otherwise the new
// file has 0666 less the umask (077 here). A file the user may not write
// stays as it is.
TEST_F(Droits, WhatANewFileTakesFromTheEntryItReplaces) {
    enum Forme { fichier, lien };
    const struct {
        Forme forme;
        mode_t mode;
        uid_t proprietaire;
        bool reussit;
        mode_t nouveau;
    } cas[] = {
        {fichier, 04777, MOI, true, 0777}, {fichier, 02770, MOI, true, 0770},
        {fichier, 01666, MOI, true, 0666}, {fichier, 0600, MOI, true, 0600},
        {fichier, 0660, MOI, true, 0660},  {fichier, 04777, AUTRE, true, 0777},
        {fichier, 02770, AUTRE, false, 0}, {fichier, 01666, AUTRE, true, 0666},
        {fichier, 0600, AUTRE, false, 0},  {fichier, 0660, AUTRE, false, 0},
        {lien, 04777, MOI, true, 0777},    {lien, 02770, MOI, true, 0770},
        {lien, 01666, MOI, true, 0666},    {lien, 0600, MOI, true, 0600},
        {lien, 0660, MOI, true, 0660},     {lien, 04777, AUTRE, true, 0600},
        {lien, 02770, AUTRE, false, 0},    {lien, 01666, AUTRE, true, 0600},
        {lien, 0666, AUTRE, true, 0600},   {lien, 0600, AUTRE, false, 0},
        {lien, 0660, AUTRE, false, 0},
    };
    for (const auto& c : cas) {
        std::ostringstream description;
        description << (c.forme == lien ? "link to " : "file ")
                    << (c.proprietaire == MOI ? "own " : "other's ") << std::oct << c.mode;
        const std::string quoi = description.str();
        const std::string vise = c.forme == lien ? "dehors" : "partie";
        fichierde(vise, "ancienne\n", c.proprietaire, c.proprietaire, c.mode);
        if (c.forme == lien) {
            fs::create_symlink("dehors", "partie");
            ASSERT_EQ(::lchown("partie", c.proprietaire, c.proprietaire), 0);
        }
        const Statut avant = statutde(vise);
        EXPECT_EQ(sauvecommemoi(), c.reussit) << quoi;
        if (c.reussit) {
            EXPECT_FALSE(fs::is_symlink("partie")) << quoi;
            EXPECT_EQ(contenu("partie"), "nouvelle\n") << quoi;
            const Statut apres = statutde("partie");
            EXPECT_EQ(apres.mode, c.nouveau) << quoi << ": " << std::oct << apres.mode;
            EXPECT_EQ(apres.proprietaire, MOI) << quoi;
            // The user's own group: the other user's is not one of theirs.
            EXPECT_EQ(apres.groupe, MOI) << quoi;
        } else {
            EXPECT_EQ(contenu("partie"), "ancienne\n") << quoi;
        }
        if (c.forme == lien) {
            EXPECT_EQ(contenu("dehors"), "ancienne\n") << quoi;
        }
        if (!c.reussit || c.forme == lien) {
            const Statut reste = statutde(vise);
            EXPECT_EQ(reste.mode, avant.mode) << quoi;
            EXPECT_EQ(reste.proprietaire, avant.proprietaire) << quoi;
        }
        std::set<std::string> attendues{"partie"};
        if (c.forme == lien) attendues.insert("dehors");
        EXPECT_EQ(entrees(), attendues) << quoi;
        fs::remove("partie");
        fs::remove("dehors");
    }
}

// Root keeps the owner and the group of a file it replaces, never a setuid,
// setgid or sticky bit; a link gives it nothing of a file root does not own.
TEST_F(Droits, RootKeepsOwnerAndGroupButNoSpecialBit) {
    const Masque masque(077);
    enum Forme { fichier, lien };
    const struct {
        Forme forme;
        mode_t mode;
        uid_t proprietaire;
        gid_t groupe;
        Statut nouveau;
    } cas[] = {
        {fichier, 04777, MOI, MOI, {0777, MOI, MOI}},
        {fichier, 06755, MOI, EQUIPE, {0755, MOI, EQUIPE}},
        {fichier, 02770, AUTRE, EQUIPE, {0770, AUTRE, EQUIPE}},
        {fichier, 01644, 0, 0, {0644, 0, 0}},
        {fichier, 0444, MOI, MOI, {0444, MOI, MOI}},
        {lien, 04755, 0, 0, {0755, 0, 0}},
        {lien, 04777, MOI, MOI, {0600, 0, 0}},
        {lien, 0644, MOI, EQUIPE, {0600, 0, 0}},
    };
    for (const auto& c : cas) {
        std::ostringstream quoi;
        quoi << (c.forme == lien ? "link to " : "file ") << std::oct << c.mode << " " << std::dec
             << c.proprietaire << ":" << c.groupe;
        fichierde(c.forme == lien ? "dehors" : "partie", "ancienne\n", c.proprietaire, c.groupe,
                  c.mode);
        if (c.forme == lien) fs::create_symlink("dehors", "partie");
        ASSERT_TRUE(remplacefichier(CIBLE, "nouvelle\n")) << quoi.str();
        const Statut apres = statutde("partie");
        EXPECT_EQ(contenu("partie"), "nouvelle\n") << quoi.str();
        EXPECT_EQ(apres.mode, c.nouveau.mode) << quoi.str() << ": " << std::oct << apres.mode;
        EXPECT_EQ(apres.proprietaire, c.nouveau.proprietaire) << quoi.str();
        EXPECT_EQ(apres.groupe, c.nouveau.groupe) << quoi.str();
        fs::remove("partie");
        fs::remove("dehors");
    }
}

// A user's setuid game that root saves (helping out, say) stays the user's,
// without the bit, and the user can go on saving it.
TEST_F(Droits, RootsSaveOfAUsersSetuidGameLeavesItTheUsers) {
    const Masque masque(022);
    fichierde("partie", "ancienne\n", MOI, MOI, 04777);
    ASSERT_TRUE(remplacefichier(CIBLE, "de root\n"));
    const Statut apres = statutde("partie");
    EXPECT_EQ(apres.mode, 0777u) << std::oct << apres.mode;
    EXPECT_EQ(apres.proprietaire, MOI);
    EXPECT_EQ(apres.groupe, MOI);
    EXPECT_TRUE(sauvecommemoi());
    EXPECT_EQ(contenu("partie"), "nouvelle\n");
    EXPECT_EQ(statutde("partie").mode, 0777u);
}

// Alice's game, open to her group, in the group's directory: Bob, of the
// same group, saves it; it stays the group's with its mode, and Alice reads
// and saves it as before.
TEST_F(Droits, AGroupSharedGameStaysSharedAfterAnotherMembersSave) {
    ASSERT_EQ(::chown(".", AUTRE, EQUIPE), 0);
    ASSERT_EQ(::chmod(".", 0770), 0);
    fichierde("partie", "d'alice\n", AUTRE, EQUIPE, 0660);
    EXPECT_TRUE(comme(MOI, MOI, {MOI, EQUIPE}, [] { return remplacefichier(CIBLE, "de bob\n"); }));
    Statut apres = statutde("partie");
    EXPECT_EQ(apres.mode, 0660u) << std::oct << apres.mode;
    EXPECT_EQ(apres.proprietaire, MOI);
    EXPECT_EQ(apres.groupe, EQUIPE);
    EXPECT_TRUE(comme(AUTRE, AUTRE, {AUTRE, EQUIPE}, [] {
        return Disque::lu(CIBLE) == "de bob\n" && remplacefichier(CIBLE, "d'alice encore\n");
    }));
    EXPECT_EQ(contenu("partie"), "d'alice encore\n");
    apres = statutde("partie");
    EXPECT_EQ(apres.mode, 0660u) << std::oct << apres.mode;
    EXPECT_EQ(apres.proprietaire, AUTRE);
    EXPECT_EQ(apres.groupe, EQUIPE);
    EXPECT_EQ(entrees(), std::set<std::string>{"partie"});
}

// A child process replaces the file over and over until a signal comes. The
// parent sends it at a random moment: the child must end by that signal, as
// it would without the program's handler, and leave no new file behind.
class Signaux : public Disque {
protected:
    static constexpr int nbremplacements = 1000000;

    // Every signal that can be caught and whose default action ends the
    // program, by terminating it or with a core dump.
    static std::vector<int> signauxfin() {
        std::vector<int> signaux = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT,
                                    SIGBUS,  SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE,
                                    SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM,
                                    SIGPROF, SIGIO,   SIGPWR,    SIGSYS};
        for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) signaux.push_back(s);
        return signaux;
    }

    // Core dumps of that size at most, or none.
    static void coeurs(rlim_t taille) {
        struct rlimit limite {};
        ::getrlimit(RLIMIT_CORE, &limite);
        limite.rlim_cur = std::min(taille, limite.rlim_max);
        ::setrlimit(RLIMIT_CORE, &limite);
    }

    // Answers how the child ended (its wait status). The signal has its
    // default action in the child (the sanitizers' runtime handles some),
    // or is ignored.
    static int remplaceenboucle(int signal, bool ignore, std::mt19937& hasard, rlim_t coeur = 0) {
        ecrit("partie", "debut\n");
        const pid_t fils = ::fork();
        if (fils == 0) {
            std::signal(signal, ignore ? SIG_IGN : SIG_DFL);
            coeurs(coeur);
            for (int i = 0; i < nbremplacements; ++i) {
                if (!remplacefichier(CIBLE, std::to_string(i) + "\n")) ::_exit(3);
                if (ignore && i == 300) ::_exit(0);
            }
            ::_exit(2);
        }
        // Once the child is writing (however slow it was to start, on a
        // busy machine), at a random moment.
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (contenu("partie") == "debut\n" && std::chrono::steady_clock::now() < limite)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        std::this_thread::sleep_for(std::chrono::microseconds(
            std::uniform_int_distribution<int>(2000, 20000)(hasard)));
        ::kill(fils, signal);
        if (ignore) ::kill(fils, signal);
        int statut = 0;
        ::waitpid(fils, &statut, 0);
        return statut;
    }

    // The saved file is whole: one number and its line end; and nothing else
    // is left but a core file, which goes.
    static void verifiereste(const std::string& quoi) {
        std::set<std::string> reste;
        for (const std::string& nom : entrees())
            if (nom.rfind("core", 0) == 0)
                fs::remove(nom);
            else
                reste.insert(nom);
        EXPECT_EQ(reste, std::set<std::string>{"partie"}) << quoi;
        const std::string texte = contenu("partie");
        EXPECT_TRUE(!texte.empty() && texte.back() == '\n' &&
                    texte.find_first_not_of("0123456789\n") == std::string::npos)
            << quoi << ": " << texte;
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

TEST_F(Signaux, EveryEndingSignalDuringWritesLeavesNoNewFile) {
    std::mt19937 hasard(13);
    for (int signal : signauxfin()) {
        for (int essai = 0; essai < 4; ++essai) {
            const int statut = remplaceenboucle(signal, false, hasard);
            ASSERT_TRUE(WIFSIGNALED(statut)) << signal << " " << statut;
            EXPECT_EQ(WTERMSIG(statut), signal);
            verifiereste(strsignal(signal));
        }
    }
}

// A signal whose way is to dump core still does, after the new file is
// removed; so does a fault of the program itself in the middle of a write.
TEST_F(Signaux, ACoreDumpingSignalStillDumpsCore) {
    constexpr rlim_t taille = 1 << 30;
    const pid_t temoin = ::fork();
    if (temoin == 0) {
        coeurs(taille);
        std::signal(SIGQUIT, SIG_DFL);
        ::raise(SIGQUIT);
        ::_exit(0);
    }
    int statut = 0;
    ::waitpid(temoin, &statut, 0);
    for (const auto& e : entrees()) fs::remove(e);
    if (!WIFSIGNALED(statut) || !WCOREDUMP(statut)) GTEST_SKIP() << "no core dumps on this system";

    // The system itself now and then fails to write a core of a process
    // that dies in the middle of disk writes: one dump in a few tries shows
    // that the signal took its way to a core.
    constexpr int essais = 6;
    std::mt19937 hasard(21);
    for (int signal : {SIGQUIT, SIGABRT, SIGSEGV}) {
        bool coeur = false;
        for (int essai = 0; essai < essais && !coeur; ++essai) {
            statut = remplaceenboucle(signal, false, hasard, taille);
            ASSERT_TRUE(WIFSIGNALED(statut)) << signal << " " << statut;
            EXPECT_EQ(WTERMSIG(statut), signal);
            coeur = WCOREDUMP(statut);
            verifiereste(strsignal(signal));
        }
        EXPECT_TRUE(coeur) << strsignal(signal);
    }

    bool coeur = false;
    for (int essai = 0; essai < essais && !coeur; ++essai) {
        ecrit("partie", "0\n");
        const pid_t fils = ::fork();
        if (fils == 0) {
            coeurs(taille);
            std::signal(SIGSEGV, SIG_DFL);
            void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            essaisjeu::pendantfsync = [page] { *static_cast<volatile char*>(page) = 1; };
            remplacefichier(CIBLE, "1\n");
            ::_exit(0);
        }
        ::waitpid(fils, &statut, 0);
        ASSERT_TRUE(WIFSIGNALED(statut)) << statut;
        EXPECT_EQ(WTERMSIG(statut), SIGSEGV);
        coeur = WCOREDUMP(statut);
        verifiereste("fault");
        EXPECT_EQ(contenu("partie"), "0\n");
    }
    EXPECT_TRUE(coeur) << "fault";
}

// A signal the program handles itself reaches its handler; the program goes
// on, and the write it interrupted fails without leaving anything. Once the
// write is over, every signal has the action it had before, the sanitizers'
// handlers of faults included.
int recus = 0;
void compte(int, siginfo_t*, void*) { ++recus; }

TEST_F(Signaux, AHandledSignalIsHandledAndEveryActionComesBack) {
    struct sigaction propre {}, ancienne {};
    propre.sa_sigaction = compte;
    propre.sa_flags = SA_SIGINFO;
    ASSERT_EQ(::sigaction(SIGUSR1, &propre, &ancienne), 0);
    std::vector<struct sigaction> avant(NSIG);
    for (int s : signauxfin()) ::sigaction(s, nullptr, &avant[s]);

    ecrit("partie", "ancienne\n");
    recus = 0;
    {
        const AppelsNormaux normaux;
        essaisjeu::pendantfsync = [] { ::raise(SIGUSR1); };
        EXPECT_FALSE(remplacefichier(CIBLE, "nouvelle\n"));
    }
    EXPECT_EQ(recus, 1);
    EXPECT_EQ(contenu("partie"), "ancienne\n");
    EXPECT_EQ(entrees(), std::set<std::string>{"partie"});
    EXPECT_TRUE(remplacefichier(CIBLE, "nouvelle\n"));
    EXPECT_EQ(recus, 1);

    for (int s : signauxfin()) {
        struct sigaction apres {};
        ::sigaction(s, nullptr, &apres);
        EXPECT_EQ(apres.sa_flags & SA_SIGINFO, avant[s].sa_flags & SA_SIGINFO) << strsignal(s);
        if (apres.sa_flags & SA_SIGINFO)
            EXPECT_EQ(apres.sa_sigaction, avant[s].sa_sigaction) << strsignal(s);
        else
            EXPECT_EQ(apres.sa_handler, avant[s].sa_handler) << strsignal(s);
    }
    ::sigaction(SIGUSR1, &ancienne, nullptr);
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
