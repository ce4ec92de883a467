// Reading files on disk: what counts as an entry, which entries are opened,
// and reads that fail.

#include <fcntl.h>
#include <linux/magic.h>
#include <mntent.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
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

// Where a file system of the kernel's interfaces is mounted: the mount
// points of that type, as the system lists them (none where /proc is
// missing).
std::vector<std::string> montages(const std::string& type) {
    std::vector<std::string> points;
    FILE* liste = ::setmntent("/proc/self/mounts", "r");
    if (liste == nullptr) return points;
    while (const struct mntent* m = ::getmntent(liste))
        if (type == m->mnt_type) points.emplace_back(m->mnt_dir);
    ::endmntent(liste);
    return points;
}

// The file is there, on a file system of that type, and calls itself
// regular: a link to it shows what the reader makes of that file system.
bool fichierde(const std::string& chemin, std::uint32_t type) {
    struct stat etat {};
    struct statfs systeme {};
    return ::stat(chemin.c_str(), &etat) == 0 && S_ISREG(etat.st_mode) &&
           ::statfs(chemin.c_str(), &systeme) == 0 && static_cast<std::uint32_t>(systeme.f_type) == type;
}

// A file system mounted for the test on a directory of its own, gone with
// the object, the files made in it first (a message queue outlives its
// mount: every mount of mqueue shows the same queues).
class Montage {
public:
    Montage(const char* type, const char* options) {
        std::string modele = (fs::temp_directory_path() / "morvath-noyau-XXXXXX").string();
        if (::mkdtemp(modele.data()) == nullptr) {
            erreur_ = std::strerror(errno);
            return;
        }
        dossier_ = modele;
        if (::mount("none", dossier_.c_str(), type, 0, options) == 0)
            monte_ = true;
        else
            erreur_ = std::strerror(errno);
    }
    ~Montage() {
        for (const std::string& fichier : faits_) ::unlink(fichier.c_str());
        if (monte_ && ::umount2(dossier_.c_str(), 0) != 0) ::umount2(dossier_.c_str(), MNT_DETACH);
        if (!dossier_.empty()) ::rmdir(dossier_.c_str());
    }
    Montage(const Montage&) = delete;
    Montage& operator=(const Montage&) = delete;

    bool monte() const { return monte_; }
    const std::string& erreur() const { return erreur_; }
    std::string chemin(const std::string& nom) const { return dossier_ + "/" + nom; }
    // Makes the file, an empty one (a queue, on mqueue); answers its path,
    // empty when it could not be made.
    std::string fait(const std::string& nom) {
        const std::string fichier = chemin(nom);
        const int fd = ::open(fichier.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
        if (fd < 0) {
            erreur_ = std::strerror(errno);
            return "";
        }
        ::close(fd);
        faits_.push_back(fichier);
        return fichier;
    }

private:
    std::string dossier_;
    bool monte_ = false;
    std::string erreur_;
    std::vector<std::string> faits_;
};

// The kernel's interfaces, each a file system whose files call themselves
// regular: where its files are, and whether the test mounts it itself.
struct Interface {
    std::string nom;
    std::string type;       // in the list of mounts, and to mount it
    std::uint32_t magie;    // as statfs tells it
    std::string habituel;   // where it is found when the list cannot be read
    std::vector<std::string> fichiers;
    enum { jamais, afaute, toujours } montee; // mounted by the test: never, where none is, always
    const char* options = nullptr;
};

// The message queues' file system, which the system's header does not name.
constexpr std::uint32_t MQUEUE = 0x19800202;

// The files of the kernel's interfaces call themselves regular, and some
// hold nothing but numbers: a link to one, at the name, is never opened
// (nothing but the path descriptor that finds where it lives), whether /proc
// can be opened or not, and counts as a file that cannot be read. A regular
// file beside them is read, and opened so that its reading cannot wait.
// Those file systems that cannot be had here are left out, and named.
TEST_F(Disque, NoFileOfTheKernelsInterfacesIsEverOpened) {
    const bool root = ::geteuid() == 0;
    // A queue of this run's own, which no other run has made or removes.
    const std::string file = "morvath-" + std::to_string(::getpid());
    const std::vector<Interface> interfaces = {
        {"proc", "proc", PROC_SUPER_MAGIC, "/proc",
         {"loadavg", "self/status", "self/mem", "sys/kernel/pid_max"}, Interface::jamais},
        {"sysfs", "sysfs", SYSFS_MAGIC, "/sys",
         {"devices/system/cpu/online", "devices/system/cpu/possible"}, Interface::jamais},
        // A named hierarchy of no controller, where none is mounted.
        {"cgroup v1", "cgroup", CGROUP_SUPER_MAGIC, "", {"memory.usage_in_bytes", "cgroup.procs"},
         Interface::afaute, "none,name=morvath"},
        {"cgroup v2", "cgroup2", CGROUP2_SUPER_MAGIC, "", {"cgroup.procs"}, Interface::afaute},
        {"binfmt_misc", "binfmt_misc", BINFMTFS_MAGIC, "/proc/sys/fs/binfmt_misc", {"status"},
         Interface::afaute},
        {"mqueue", "mqueue", MQUEUE, "", {file}, Interface::toujours},
    };
    std::vector<std::unique_ptr<Montage>> montes;
    std::vector<std::string> liens;
    std::string essayees, laissees;
    for (const Interface& i : interfaces) {
        std::vector<std::string> racines = montages(i.type);
        if (!i.habituel.empty()) racines.insert(racines.begin(), i.habituel);
        std::vector<std::string> cibles;
        if (i.montee != Interface::toujours)
            for (const std::string& nom : i.fichiers)
                for (const std::string& racine : racines)
                    if (fichierde(racine + "/" + nom, i.magie)) {
                        cibles.push_back(racine + "/" + nom);
                        break;
                    }
        std::string pourquoi = "not here";
        if (cibles.empty() && i.montee != Interface::jamais) {
            if (!root) {
                pourquoi = i.montee == Interface::toujours ? "mounting it needs root"
                                                           : "not mounted here, and mounting it needs root";
            } else {
                auto& m = montes.emplace_back(std::make_unique<Montage>(i.type.c_str(), i.options));
                if (i.montee == Interface::toujours && m->monte())
                    for (const std::string& nom : i.fichiers) m->fait(nom);
                for (const std::string& nom : i.fichiers)
                    if (fichierde(m->chemin(nom), i.magie)) cibles.push_back(m->chemin(nom));
                pourquoi = m->monte() ? "mounted, but its file could not be had: " + m->erreur()
                                      : "cannot be mounted here: " + m->erreur();
            }
        }
        std::string& note = cibles.empty() ? laissees : essayees;
        note += (note.empty() ? "" : ", ") + i.nom + (cibles.empty() ? " (" + pourquoi + ")" : "");
        for (const std::string& cible : cibles) {
            liens.push_back("./lien" + std::to_string(liens.size()));
            fs::create_symlink(cible, liens.back());
        }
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
    if (liens.empty()) GTEST_SKIP() << "no file of the kernel's interfaces here: " << laissees;
    RecordProperty("tried", essayees);
    if (!laissees.empty()) {
        RecordProperty("left_out", laissees);
        std::cout << "tried: " << essayees << "; left out: " << laissees << "\n";
    }
}

} // namespace
