#include "game/signauxecriture.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Read by the handler, hence plain storage: the path of the new file and
// whether it exists now. Both are only changed with the ending signals
// blocked, so the handler never sees one without the other.
char nouveau[longueurmaxnouveau + 1];
volatile sig_atomic_t nouveauexiste = 0;

// Every signal that can be caught and that ends the program unless it is
// handled: it terminates it, or makes it dump core. Those whose default is
// to be ignored or to stop the program cannot leave the new file behind.
const int signauxfixes[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE,  SIGUSR1,
    SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGXCPU,   SIGXFSZ, SIGVTALRM,
    SIGPROF, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// The fixed ones, then the real-time signals, whose range is only known
// when the program runs.
template <class Action>
void chaquesignalfin(Action action) {
    for (int s : signauxfixes) action(s);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) action(s);
}

// By signal number: what each signal did before the write, and whether the
// handler below stands in for it now. The handler reads and clears the mark.
struct sigaction anciennes[NSIG];
volatile sig_atomic_t installes[NSIG];

void ensemblefin(sigset_t& ensemble) {
    sigemptyset(&ensemble);
    chaquesignalfin([&ensemble](int s) { sigaddset(&ensemble, s); });
}

// A fault of the program itself (a bad address, a division by zero) comes
// again as soon as the handler returns, from the same instruction, and meets
// the previous action with its own details; any other signal is sent again.
bool fautesynchrone(int signal, const siginfo_t* details) {
    return details != nullptr && details->si_code > 0 &&
           (signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL);
}

// Removes the new file, gives the signal back the action it had before the
// write, and lets it come again: once this handler returns, the program ends
// (dumping core where that is the signal's way) or goes on exactly as it
// would have without it.
void surfin(int signal, siginfo_t* details, void*) {
    const int erreur = errno;
    if (nouveauexiste) {
        ::unlink(nouveau);
        nouveauexiste = 0;
    }
    if (signal > 0 && signal < NSIG && installes[signal]) {
        ::sigaction(signal, &anciennes[signal], nullptr);
        installes[signal] = 0;
    }
    if (!fautesynchrone(signal, details)) ::raise(signal);
    errno = erreur;
}

} // namespace

// A signal that was ignored stays ignored: a run started under nohup keeps
// saving, and a write beyond the size limit fails (and is reported) when its
// signal is ignored. One whose handler is still in place from an earlier
// write, for a file that could not be removed, keeps it and the action it
// stands in for.
GardeSignaux::GardeSignaux() {
    struct sigaction action {};
    action.sa_sigaction = surfin;
    ensemblefin(action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    chaquesignalfin([&action](int s) {
        if (installes[s]) return;
        if (::sigaction(s, nullptr, &anciennes[s]) != 0) return;
        const bool ignore = !(anciennes[s].sa_flags & SA_SIGINFO) && anciennes[s].sa_handler == SIG_IGN;
        if (ignore) return;
        // Marked first: a signal that comes at once finds its previous
        // action ready to be given back.
        installes[s] = 1;
        if (::sigaction(s, &action, nullptr) != 0) installes[s] = 0;
    });
}

GardeSignaux::~GardeSignaux() {
    if (nouveauexiste) return;
    chaquesignalfin([](int s) {
        if (installes[s]) ::sigaction(s, &anciennes[s], nullptr);
        installes[s] = 0;
    });
}

SignauxRetenus::SignauxRetenus() {
    sigset_t ensemble;
    ensemblefin(ensemble);
    ::sigprocmask(SIG_BLOCK, &ensemble, &ancien_);
}

SignauxRetenus::~SignauxRetenus() { ::sigprocmask(SIG_SETMASK, &ancien_, nullptr); }

bool retiensnouveau(const std::string& chemin) {
    if (chemin.size() > longueurmaxnouveau) return false;
    std::memcpy(nouveau, chemin.data(), chemin.size());
    nouveau[chemin.size()] = '\0';
    nouveauexiste = 1;
    return true;
}

void oublienouveau() { nouveauexiste = 0; }

bool retirenouveau() {
    SignauxRetenus retenus;
    if (nouveauexiste && (::unlink(nouveau) == 0 || errno == ENOENT)) nouveauexiste = 0;
    return !nouveauexiste;
}
