// Reading files on disk: what counts as an entry, which entries are opened,
// and reads that fail.

#include <sys/stat.h>

#include <string>

#include "appels.h"
#include "disque.h"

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
