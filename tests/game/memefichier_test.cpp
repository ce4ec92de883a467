// The file a game was read from, still at the name at the save: its rights
// count as they are then, whatever its owner made of them meanwhile, while
// any other file put in its place is still held to the rights the game was
// read with.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>

#include "autresutilisateurs.h"

namespace {

using namespace essaisjeu;

// The user reads their game, changes it, and saves; the umask is 022. A file
// made afresh in place of the one read (by its own owner, and mostly under
// the inode number the removal freed) is another file.
TEST_F(Droits, TheGamesOwnFileCountsAsItIsNow) {
    enum Changement { droits, groupe, refait };
    enum Forme { fichier, lien };
    const struct {
        Forme forme;
        mode_t avant;
        Changement changement;
        mode_t apres;
        gid_t groupeapres;
        mode_t nouveau;
        gid_t groupenouveau;
    } cas[] = {
        {fichier, 0600, droits, 0644, MOI, 0644, MOI},
        {fichier, 0640, droits, 0664, MOI, 0664, MOI},
        {fichier, 0664, droits, 0600, MOI, 0600, MOI},
        {fichier, 0660, groupe, 0660, EQUIPE, 0660, EQUIPE},
        {lien, 0600, droits, 0644, MOI, 0644, MOI},
        {fichier, 0600, refait, 0644, MOI, 0600, MOI},
        {fichier, 0640, refait, 0666, MOI, 0640, MOI},
        {lien, 0600, refait, 0666, MOI, 0600, MOI},
    };
    for (const auto& c : cas) {
        std::ostringstream description;
        const char* const changements[] = {"chmod", "chgrp", "made afresh"};
        description << (c.forme == lien ? "own link to " : "own file ") << std::oct << c.avant << ", "
                    << changements[c.changement] << " " << c.apres << std::dec << " " << c.groupeapres;
        const std::string quoi = description.str();
        const std::string vise = c.forme == lien ? "dehors" : "partie";
        fichierde(vise, "ancienne\n", MOI, MOI, c.avant);
        if (c.forme == lien) {
            fs::create_symlink("dehors", "partie");
            ASSERT_EQ(::lchown("partie", MOI, MOI), 0);
        }
        const auto& e = c;
        EXPECT_TRUE(comme(MOI, MOI, {MOI, EQUIPE}, [&e, &vise] {
            ::umask(022);
            Provenance source;
            {
                LectureFichier lu(CIBLE);
                if (!lu.ouverte()) return false;
                source = lu.provenance();
            }
            if (e.changement == refait) {
                if (::unlink(vise.c_str()) != 0) return false;
                const int fd = ::open(vise.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
                if (fd < 0 || ::fchmod(fd, e.apres) != 0) return false;
                ::close(fd);
            } else if (::chown(vise.c_str(), static_cast<uid_t>(-1), e.groupeapres) != 0 ||
                       ::chmod(vise.c_str(), e.apres) != 0) {
                return false;
            }
            return remplacefichier(CIBLE, "nouvelle\n", Ecriture::remplace, source);
        })) << quoi;
        copieest(quoi, {c.nouveau, MOI, c.groupenouveau});
        fs::remove("partie");
        fs::remove("dehors");
    }
}

} // namespace
