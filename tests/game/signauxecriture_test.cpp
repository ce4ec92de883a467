// Signals arriving in the middle of writes: nothing is left behind, and each
// signal still takes its course.

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "appels.h"
#include "fichiersdisque.h"

namespace {

using namespace essaisjeu;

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
