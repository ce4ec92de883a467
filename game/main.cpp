#include <csignal>
#include <cstdlib>
#include <ctime>

#include "game/defauts.h"
#include "game/fichiers.h"
#include "game/lignecommande.h"
#include "position/console.h"

int main(int argc, char** argv) {
#ifdef SIGXFSZ
    // A file-size limit makes a write fail (and be reported) instead of
    // killing the program before it can keep the previous file.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
#ifdef SIGPIPE
    // Output to a reader that has gone is lost, but the game still ends
    // normally, with its files as they should be and the status 0.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    console() << "Version Windows" << "\n";
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    valeursdefaut();
    chargeparametres();
    chargepartie();
    lignecommande(argc, argv);
    console() << "\n" << "Au revoir :" << " Fin de morvath\n";
    console().vide();
    return 0;
}
