// Reading files on disk: what counts as an entry, which entries are opened,
// and reads that fail.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "appels.h"
#include "fichiersdisque.h"

namespace {

using namespace essaisjeu;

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

// A process that waits in the opening of the named pipe to write into it:
// once a reader opens the pipe, it writes and goes, or dies of SIGPIPE when
// the reader has gone.
class Ecrivain {
public:
    explicit Ecrivain(const std::string& tube) : pid_(::fork()) {
        if (pid_ == 0) {
            const int fd = ::open(tube.c_str(), O_WRONLY);
            if (fd >= 0) {
                const ssize_t ecrits = ::write(fd, "1\n", 2);
                static_cast<void>(ecrits);
            }
            ::_exit(0);
        }
        // Until it is in that opening, however slow it was to start.
        const std::string appel = std::to_string(SYS_openat) + " ";
        const std::string etat = "/proc/" + std::to_string(pid_) + "/syscall";
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (std::string ligne; ligne.rfind(appel, 0) != 0 && std::chrono::steady_clock::now() < limite;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::ifstream f(etat);
            std::getline(f, ligne);
        }
    }
    ~Ecrivain() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    Ecrivain(const Ecrivain&) = delete;
    Ecrivain& operator=(const Ecrivain&) = delete;

    bool attend() {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return ::waitpid(pid_, nullptr, WNOHANG) == 0;
    }

private:
    pid_t pid_;
};

// What stands at the name is known before anything is opened: a pipe, at the
// name or at the end of a link, is never opened, and the writer waiting on
// it goes on waiting; a device is never opened either. Only a regular file
// is, and is read. The same holds where /proc is missing.
TEST_F(Disque, NeitherAPipeNorADeviceIsEverOpened) {
    ASSERT_EQ(::mkfifo("tube", 0600), 0);
    fs::create_directory("ailleurs");
    ASSERT_EQ(::mkfifo("ailleurs/tube", 0600), 0);
    fs::create_symlink("ailleurs/tube", "lientube");
    fs::create_symlink("/dev/null", "lienperipherique");
    fs::create_symlink("/dev/zero", "lienzero");
    ecrit("fichier", "12 34\n");
    fs::create_symlink("fichier", "lien");
    const std::vector<std::string> speciaux = {"./tube", "./lientube", "./lienperipherique", "./lienzero"};
    for (bool sansproc : {false, true}) {
        Ecrivain ici("tube");
        Ecrivain loin("ailleurs/tube");
        std::vector<std::pair<std::string, int>> ouvertures;
        {
            const AppelsNormaux normaux;
            essaisjeu::sansproc = sansproc;
            essaisjeu::ouvertures = &ouvertures;
            for (const std::string& nom : speciaux) EXPECT_EQ(lu(nom), "<pas ouvert>") << nom << sansproc;
            EXPECT_EQ(lu("./fichier"), "12 34\n") << sansproc;
            EXPECT_EQ(lu("./lien"), "12 34\n") << sansproc;
        }
        EXPECT_TRUE(ici.attend()) << "the writer at the name has been woken, " << sansproc;
        EXPECT_TRUE(loin.attend()) << "the writer through the link has been woken, " << sansproc;
        // Nothing but path descriptors, which open nothing, for the others.
        for (const auto& [chemin, options] : ouvertures)
            for (const std::string& nom : speciaux)
                EXPECT_FALSE(chemin == nom && !(options & O_PATH)) << nom << " opened, " << sansproc;
        // With /proc, a regular file is opened for reading only through the
        // descriptor that found it regular, never again by its name.
        for (const auto& [chemin, options] : ouvertures) {
            if (!sansproc && !(options & O_PATH)) {
                EXPECT_EQ(chemin.rfind("/proc/self/fd/", 0), 0u) << chemin;
            }
        }
    }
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

} // namespace
