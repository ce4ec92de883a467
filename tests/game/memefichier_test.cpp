// Whether two identities are one file; and the file a game was read from,
// still at the name at the save: its rights count as they are then, whatever
// its owner made of them meanwhile, while any other file put in its place is
// still held to the rights the game was read with.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>

#include "autresutilisateurs.h"

namespace {

using namespace essaisjeu;

// The identity, changed by the action.
template <class Changement>
Identite changee(Identite identite, Changement changement) {
    changement(identite);
    return identite;
}

// Two identities are one file only where both are known and device, inode
// and owner agree, and where both sides know a birth time, it agrees to the
// nanosecond: a file made afresh under an inode number just freed differs
// by that time alone. A birth time known on one side only (a status read
// without it) tells nothing either way. Made-up identities hold that check
// to account even where the file system never hands a freed inode number
// on.
TEST(Identity, TwoIdentitiesAreOneFileOnlyWhereAllThatIsKnownAgrees) {
    Identite fichier;
    fichier.peripherique = 0x0803;
    fichier.inode = 4242;
    fichier.proprietaire = MOI;
    fichier.naissanceconnue = true;
    fichier.naissance = 1700000000;
    fichier.naissancens = 123456789;
    fichier.connue = true;
    const Identite sansnaissance = changee(fichier, [](Identite& i) {
        i.naissanceconnue = false;
        i.naissance = 0;
        i.naissancens = 0;
    });
    const struct {
        const char* quoi;
        Identite a;
        Identite b;
        bool meme;
    } cas[] = {
        {"the same file", fichier, fichier, true},
        {"another inode", fichier, changee(fichier, [](Identite& i) { ++i.inode; }), false},
        {"another device", fichier, changee(fichier, [](Identite& i) { ++i.peripherique; }), false},
        {"another owner", fichier, changee(fichier, [](Identite& i) { i.proprietaire = AUTRE; }), false},
        {"born a second apart", fichier, changee(fichier, [](Identite& i) { ++i.naissance; }), false},
        {"born a nanosecond apart", fichier, changee(fichier, [](Identite& i) { ++i.naissancens; }),
         false},
        {"birth time known on one side only", fichier, sansnaissance, true},
        {"birth time known on neither side", sansnaissance, sansnaissance, true},
        {"birth time known on one side only, another inode", fichier,
         changee(sansnaissance, [](Identite& i) { ++i.inode; }), false},
        {"birth time known on one side only, another device", fichier,
         changee(sansnaissance, [](Identite& i) { ++i.peripherique; }), false},
        {"birth time known on one side only, another owner", fichier,
         changee(sansnaissance, [](Identite& i) { i.proprietaire = 0; }), false},
        {"one side never seen", fichier, changee(fichier, [](Identite& i) { i.connue = false; }), false},
        {"one side never seen, no birth time on either", sansnaissance,
         changee(sansnaissance, [](Identite& i) { i.connue = false; }), false},
        {"neither side seen", Identite{}, Identite{}, false},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(memefichier(c.a, c.b), c.meme) << c.quoi;
        EXPECT_EQ(memefichier(c.b, c.a), c.meme) << c.quoi << ", the other way round";
    }
}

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
