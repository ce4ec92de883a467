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

// A file of numbers, each "1000\n" to "2999\n" five bytes long: the ones
// wholly served before a failure at byte k are the first k / 5, and one of
// them straddles the end of the reader's first buffer of 4096 bytes.
std::string nombres() {
    std::string texte;
    for (int n = 1000; n < 3000; ++n) texte += std::to_string(n) + "\n";
    return texte;
}

// A read that fails, whether the disk fails (EIO) or the read would wait
// (EAGAIN), at the first byte, within the first buffer, right at its end,
// past it, or where the end of the file would be: the numbers served before
// it are read as they are, then the stream turns bad, not merely at its end,
// and the file is never read again, even once the stream is cleared.
TEST_F(Disque, AFailedReadIsNoEndOfFile) {
    const std::string texte = nombres();
    ecrit("nombres", texte);
    const off_t taille = static_cast<off_t>(texte.size());
    for (int erreur : {EIO, EAGAIN}) {
        for (off_t coupe : {off_t{0}, off_t{7}, off_t{4096}, off_t{6000}, taille}) {
            const AppelsNormaux normaux;
            essaisjeu::lectureratee = "nombres";
            essaisjeu::erreurlecture = erreur;
            essaisjeu::octetsavantechec = coupe;
            LectureFichier fichier("./nombres");
            ASSERT_TRUE(fichier.ouverte());
            std::vector<int> lus;
            for (int v = 0; fichier.flux() >> v;) lus.push_back(v);
            ASSERT_EQ(lus.size(), static_cast<std::size_t>(coupe / 5)) << erreur << " at " << coupe;
            for (std::size_t i = 0; i < lus.size(); ++i)
                EXPECT_EQ(lus[i], 1000 + static_cast<int>(i)) << erreur << " at " << coupe;
            EXPECT_TRUE(fichier.flux().bad()) << erreur << " at " << coupe;
            EXPECT_EQ(essaisjeu::lecturesratees, 1) << erreur << " at " << coupe;

            fichier.flux().clear();
            int v = 7;
            fichier.flux() >> v;
            EXPECT_TRUE(fichier.flux().bad()) << erreur << " at " << coupe;
            EXPECT_EQ(v, 7) << erreur << " at " << coupe;
            EXPECT_EQ(essaisjeu::lecturesratees, 1) << "read again after the failure, " << erreur
                                                    << " at " << coupe;
        }
    }
    // The same file, failing nowhere, reads to its end, which is no failure.
    {
        const AppelsNormaux normaux;
        essaisjeu::lectureratee = "nombres";
        essaisjeu::octetsavantechec = taille + 1;
        LectureFichier fichier("./nombres");
        int n = 0;
        for (int v = 0; fichier.flux() >> v;) ++n;
        EXPECT_EQ(n, 2000);
        EXPECT_TRUE(fichier.flux().eof());
        EXPECT_FALSE(fichier.flux().bad());
        EXPECT_EQ(essaisjeu::lecturesratees, 0);
    }
    // An empty file only ends.
    ecrit("vide", "");
    LectureFichier vide("./vide");
    int v = 7;
    vide.flux() >> v;
    EXPECT_TRUE(vide.flux().fail() && vide.flux().eof());
    EXPECT_FALSE(vide.flux().bad());
}

// The files of the kernel's interfaces call themselves regular, and some
// hold nothing but numbers: a link to one, at the name, is never opened
// (nothing but the path descriptor that finds where it lives), whether /proc
// can be opened or not, and counts as a file that cannot be read. A regular
// file beside them is read, and opened so that its reading cannot wait.
TEST_F(Disque, NoFileOfTheKernelsInterfacesIsEverOpened) {
    const std::vector<std::string> noyau = {"/proc/loadavg", "/proc/self/status", "/proc/self/mem",
                                            "/proc/sys/kernel/pid_max"};
    const std::vector<std::string> systeme = {"/sys/devices/system/cpu/online",
                                              "/sys/devices/system/cpu/possible"};
    std::vector<std::string> liens;
    const auto relie = [&liens](const std::string& cible) {
        liens.push_back("./lien" + std::to_string(liens.size()));
        fs::create_symlink(cible, liens.back());
    };
    for (const std::string& cible : noyau) {
        ASSERT_TRUE(fs::exists(cible)) << cible;
        relie(cible);
    }
    bool avecsys = false;
    for (const std::string& cible : systeme) {
        if (!fs::exists(cible)) continue;
        avecsys = true;
        relie(cible);
    }
    ecrit("fichier", "12 34\n");
    for (bool sansproc : {false, true}) {
        std::vector<std::pair<std::string, int>> ouvertures;
        {
            const AppelsNormaux normaux;
            essaisjeu::sansproc = sansproc;
            essaisjeu::ouvertures = &ouvertures;
            for (const std::string& lien : liens)
                EXPECT_EQ(lu(lien), "<pas ouvert>") << fs::read_symlink(lien) << " " << sansproc;
        }
        for (const auto& [chemin, options] : ouvertures)
            EXPECT_TRUE(options & O_PATH) << chemin << " opened, " << sansproc;

        ouvertures.clear();
        {
            const AppelsNormaux normaux;
            essaisjeu::sansproc = sansproc;
            essaisjeu::ouvertures = &ouvertures;
            EXPECT_EQ(lu("./fichier"), "12 34\n") << sansproc;
        }
        int lectures = 0;
        for (const auto& [chemin, options] : ouvertures) {
            if (options & O_PATH) continue;
            ++lectures;
            EXPECT_TRUE(options & O_NONBLOCK) << chemin << " opened to wait, " << sansproc;
        }
        EXPECT_GE(lectures, 1) << sansproc;
    }
    if (!avecsys) GTEST_SKIP() << "no file of /sys here: only those of /proc were tried";
}

} // namespace
