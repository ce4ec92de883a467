// The file the game in memory was read from: which one it is after loads,
// failed loads and new games, and how it bounds the saves.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "fichiersdisque.h"
#include "game/fichiers.h"

namespace {

using essaisjeu::Repertoire;

namespace fs = std::filesystem;

class Provenances : public Repertoire {
protected:
    static void partieen(mode_t mode) {
        fs::remove(fichiersauvegarde);
        ecrit(fichiersauvegarde, "0\n1\n3\n1\n1\n-10\n-10\n0\n");
        ASSERT_EQ(::chmod(fichiersauvegarde.c_str(), mode), 0);
    }
    static mode_t modesauvee() {
        struct stat statut {};
        EXPECT_EQ(::lstat(fichiersauvegarde.c_str(), &statut), 0);
        return statut.st_mode & 07777;
    }
    static mode_t modelu() {
        EXPECT_TRUE(provenancepartie().has_value());
        return provenancepartie() ? provenancepartie()->borne.mode : 0;
    }
};

// A load keeps the rights of the file it read, from the file itself; a load
// that fails keeps those in force; a new game, made because the file is
// missing or asked for, was read from no file, and its first save makes the
// file it puts at the name the game's own.
TEST_F(Provenances, EachLoadTellsWhichFileTheGameCameFrom) {
    EXPECT_FALSE(provenancepartie().has_value());
    partieen(0640);
    chargepartie();
    EXPECT_EQ(modelu(), 0640u);
    EXPECT_EQ(provenancepartie()->borne.groupe, ::getegid());

    partieen(0604);
    chargepartie();
    EXPECT_EQ(modelu(), 0604u);

    fs::remove(fichiersauvegarde);
    fs::create_directory(fichiersauvegarde);
    chargepartie();
    EXPECT_EQ(modelu(), 0604u);
    fs::remove(fichiersauvegarde);
    fs::create_symlink("absent", fichiersauvegarde);
    chargepartie();
    EXPECT_EQ(modelu(), 0604u);

    fs::remove(fichiersauvegarde);
    chargepartie();
    EXPECT_EQ(modelu(), modesauvee());
    EXPECT_EQ(pieces().size(), 32u);

    partieen(0600);
    chargepartie();
    EXPECT_EQ(modelu(), 0600u);
    {
        const essaisjeu::Masque masque(027);
        fs::remove(fichiersauvegarde);
        nouvellepartie("Nouvelle partie ");
    }
    EXPECT_EQ(modelu(), 0640u);
    EXPECT_EQ(modesauvee(), 0640u);
}

// Whatever is put at the name after the load, the saves of the game loaded
// give no more than its file did; those of a new game, only what the entry
// at the name and the umask give, and after its first save no more than
// that save's copy.
TEST_F(Provenances, SavesAreNoMoreOpenThanTheFileLoaded) {
    const essaisjeu::Masque masque(022);
    partieen(0600);
    chargepartie();
    partieen(0666);
    EXPECT_TRUE(sauvepartie());
    EXPECT_EQ(modesauvee(), 0600u);
    fs::remove(fichiersauvegarde);
    EXPECT_TRUE(sauvepartie());
    EXPECT_EQ(modesauvee(), 0600u);
    fs::remove(fichiersauvegarde);
    fs::create_symlink("absent", fichiersauvegarde);
    EXPECT_TRUE(sauvepartie());
    EXPECT_EQ(modesauvee(), 0600u);

    fs::remove(fichiersauvegarde);
    nouvellepartie("Nouvelle partie ");
    EXPECT_EQ(modesauvee(), 0644u);
    partieen(0666);
    EXPECT_TRUE(sauvepartie());
    EXPECT_EQ(modesauvee(), 0644u);
}

// The file read, then each copy a save puts in its place, is the game's own
// file: its owner's changes to it stand at the next save. A file put at the
// name by anyone else is held to the rights of the last copy.
TEST_F(Provenances, AnOwnersChangeOfTheGamesFileStandsFromSaveToSave) {
    const essaisjeu::Masque masque(022);
    partieen(0600);
    chargepartie();
    ASSERT_EQ(::chmod(fichiersauvegarde.c_str(), 0640), 0);
    EXPECT_TRUE(sauvepartie());
    EXPECT_EQ(modesauvee(), 0640u);
    ASSERT_EQ(::chmod(fichiersauvegarde.c_str(), 0644), 0);
    EXPECT_TRUE(sauvepartie());
    EXPECT_EQ(modesauvee(), 0644u);
    EXPECT_TRUE(sauvepartie());
    EXPECT_EQ(modesauvee(), 0644u);
    partieen(0666);
    EXPECT_TRUE(sauvepartie());
    EXPECT_EQ(modesauvee(), 0644u);
}

} // namespace
