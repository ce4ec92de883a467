// What the console writes to standard output itself: on a terminal whose
// locale speaks UTF-8 each code page 850 byte is shown as its letter; to a
// pipe, or on another terminal, the bytes go out as they are. Each case runs
// in a child process whose standard output is a pseudo-terminal or a pipe.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "fixtures.h"

namespace {

struct Environnement {
    const char* lc_all;
    const char* lc_ctype;
    const char* lang;
};

void fixe(const char* nom, const char* valeur) {
    if (valeur)
        setenv(nom, valeur, 1);
    else
        unsetenv(nom);
}

// Runs one console write in a child and answers the bytes that reached the
// other end of its standard output.
std::string ecritdansunfils(bool terminal, const Environnement& env) {
    int lecture = -1;
    int ecriture = -1;
    if (terminal) {
        lecture = posix_openpt(O_RDWR | O_NOCTTY);
        if (lecture < 0 || grantpt(lecture) != 0 || unlockpt(lecture) != 0)
            return "<pas de pty>";
    } else {
        int tube[2];
        if (pipe(tube) != 0)
            return "<pas de tube>";
        lecture = tube[0];
        ecriture = tube[1];
    }
    std::cout.flush();
    const pid_t fils = fork();
    if (fils == 0) {
        const int sortie = terminal ? open(ptsname(lecture), O_RDWR | O_NOCTTY) : ecriture;
        dup2(sortie, STDOUT_FILENO);
        fixe("LC_ALL", env.lc_all);
        fixe("LC_CTYPE", env.lc_ctype);
        fixe("LANG", env.lang);
        redirigeconsole(nullptr);
        console() << "r" E_AIGU "p" << 5 << "\n";
        console().vide();
        std::cout.flush();
        _exit(0);
    }
    if (ecriture >= 0)
        close(ecriture);
    int etat = 0;
    waitpid(fils, &etat, 0);
    std::string lu;
    fcntl(lecture, F_SETFL, O_NONBLOCK);
    char tampon[256];
    for (;;) {
        const ssize_t n = read(lecture, tampon, sizeof tampon);
        if (n <= 0)
            break;
        lu.append(tampon, static_cast<std::size_t>(n));
    }
    close(lecture);
    return lu;
}

TEST(ConsoleSortieStandard, TerminalUtf8OuOctetsBruts) {
    struct {
        const char* quoi;
        bool terminal;
        Environnement env;
        std::string attendu;
    } cas[] = {
        // A terminal turns the newline into CR LF on its own.
        {"terminal, LANG UTF-8", true, {nullptr, nullptr, "fr_FR.UTF-8"}, "r\xC3\xA9p5\r\n"},
        {"terminal, LC_ALL utf8", true, {"C.utf8", nullptr, "C"}, "r\xC3\xA9p5\r\n"},
        {"terminal, LC_ALL prime sur LANG", true, {"C", nullptr, "fr_FR.UTF-8"}, "r\x82p5\r\n"},
        {"terminal, LC_CTYPE UTF-8", true, {nullptr, "C.UTF-8", nullptr}, "r\xC3\xA9p5\r\n"},
        {"terminal sans locale", true, {nullptr, nullptr, nullptr}, "r\x82p5\r\n"},
        {"tube, LANG UTF-8", false, {nullptr, nullptr, "fr_FR.UTF-8"}, "r\x82p5\n"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ecritdansunfils(c.terminal, c.env), c.attendu) << c.quoi;
}

} // namespace
