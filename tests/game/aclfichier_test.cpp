// ACLs: what an ACL gives all but its owner, and what a copy keeps of the ACL
// of the file it replaces, the file its text was read from, and its
// directory's default one, where it can be given an ACL and where it cannot.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string>

#include "appels.h"
#include "autresutilisateurs.h"
#include "game/aclfichier.h"
#include "game/fichiers.h"

namespace {

using namespace essaisjeu;

// An ACL as the kernel keeps it in its attribute, from its entries in order.
enum Etiquette : std::uint16_t { UO = 0x01, U = 0x02, GO = 0x04, G = 0x08, M = 0x10, O = 0x20 };
struct Entree {
    Etiquette etiquette;
    std::uint16_t droits;
    std::uint32_t id = static_cast<std::uint32_t>(-1);
};

void ajoute(std::string& octets, std::uint32_t valeur, int taille) {
    for (int i = 0; i < taille; ++i) octets += static_cast<char>((valeur >> (8 * i)) & 0xff);
}

std::string acl(std::initializer_list<Entree> entrees, std::uint32_t version = 2) {
    std::string octets;
    ajoute(octets, version, 4);
    for (const Entree& e : entrees) {
        ajoute(octets, e.etiquette, 2);
        ajoute(octets, e.droits, 2);
        ajoute(octets, e.id, 4);
    }
    return octets;
}

TEST(Acl, WhatEveryEntryButTheOwnersGives) {
    const struct {
        const char* quoi;
        std::string acl;
        mode_t partage;
    } cas[] = {
        {"no ACL", "", 07},
        {"bits alone", acl({{UO, 6}, {GO, 4}, {O, 4}}), 04},
        {"one user let in", acl({{UO, 6}, {U, 4, AUTRE}, {GO, 0}, {M, 4}, {O, 0}}), 0},
        {"one user shut out", acl({{UO, 6}, {U, 0, AUTRE}, {GO, 4}, {M, 4}, {O, 4}}), 0},
        {"the mask bounds each", acl({{UO, 7}, {U, 7, AUTRE}, {GO, 7}, {G, 7, EQUIPE}, {M, 5}, {O, 7}}), 05},
        {"others least", acl({{UO, 7}, {U, 7, AUTRE}, {GO, 6}, {M, 7}, {O, 4}}), 04},
        {"another version", acl({{UO, 6}, {GO, 4}, {O, 4}}, 3), 0},
        {"an entry cut short", acl({{UO, 6}, {GO, 4}, {O, 4}}).substr(0, 19), 0},
        {"an unknown entry", acl({{UO, 6}, {static_cast<Etiquette>(0x40), 4}, {O, 4}}), 0},
    };
    for (const auto& c : cas) EXPECT_EQ(partageacl(c.acl), c.partage) << c.quoi;
}

class Acls : public Droits {
protected:
    void SetUp() override {
        Droits::SetUp();
        if (IsSkipped()) return;
        fichierde("essai", "", 0, 0, 0600);
        if (::setxattr("essai", "system.posix_acl_access", UNLETIN.data(), UNLETIN.size(), 0) != 0)
            GTEST_SKIP() << "this file system keeps no ACL";
        fs::remove("essai");
    }
    static std::string aclde(const std::string& chemin) {
        std::string octets;
        EXPECT_TRUE(litacl(chemin, octets)) << chemin;
        return octets;
    }
    static void donneacl(const std::string& chemin, const std::string& octets,
                         const char* attribut = "system.posix_acl_access") {
        ASSERT_EQ(::setxattr(chemin.c_str(), attribut, octets.data(), octets.size(), 0), 0) << chemin;
    }
    // 0600 with one more user who may read: the bits show 0640.
    inline static const std::string UNLETIN = acl({{UO, 6}, {U, 4, AUTRE}, {GO, 0}, {M, 4}, {O, 0}});
    // 0644 that one user may not read.
    inline static const std::string UNEXCLU = acl({{UO, 6}, {U, 0, AUTRE}, {GO, 4}, {M, 4}, {O, 4}});
    // What a directory hands down: one more user who may read and write.
    inline static const std::string EQUIPEPARDEFAUT =
        acl({{UO, 6}, {U, 6, AUTRE}, {GO, 0}, {M, 6}, {O, 0}});
};

// A copy with its file's own rights takes that file's ACL as it is: the
// user's own file, through a link too, a file read at start and saved, a
// file that root saves for its owner, and a file made with the directory's
// default ACL, at its next save; where that file has none, neither has the
// copy, whatever the directory hands down.
TEST_F(Acls, ACopyWithItsFilesOwnRightsTakesItsAcl) {
    const struct {
        const char* quoi;
        bool lien;
        bool lu;
        bool parroot;
        std::string acl;
    } cas[] = {
        {"own file, one user let in", false, false, false, UNLETIN},
        {"own file, one user shut out", false, false, false, UNEXCLU},
        {"own link, one user let in", true, false, false, UNLETIN},
        {"read from the same file", false, true, false, UNLETIN},
        {"saved by root", false, true, true, UNEXCLU},
    };
    for (const auto& c : cas) {
        const std::string vise = c.lien ? "dehors" : "partie";
        fichierde(vise, "ancienne\n", MOI, MOI, 0600);
        donneacl(vise, c.acl);
        if (c.lien) {
            fs::create_symlink("dehors", "partie");
            ASSERT_EQ(::lchown("partie", MOI, MOI), 0);
        }
        const mode_t avant = statutde(vise).mode;
        const bool lu = c.lu;
        const auto sauve = [lu] {
            std::optional<Provenance> source;
            if (lu) source = LectureFichier(CIBLE).provenance();
            return remplacefichier(CIBLE, "nouvelle\n", Ecriture::remplace, source);
        };
        EXPECT_TRUE(c.parroot ? sauve() : comme(MOI, MOI, {MOI}, sauve)) << c.quoi;
        copieest(c.quoi, {avant, MOI, MOI});
        EXPECT_EQ(aclde("partie"), c.acl) << c.quoi;
        fs::remove("partie");
        fs::remove("dehors");
    }

    // A team's directory: the file made there first takes the default ACL,
    // and keeps it from then on.
    donneacl(".", EQUIPEPARDEFAUT, "system.posix_acl_default");
    EXPECT_TRUE(comme(MOI, MOI, {MOI}, [] { return remplacefichier(CIBLE, "premiere\n"); }));
    const std::string herite = aclde("partie");
    EXPECT_EQ(partageacl(herite), 0u);
    EXPECT_NE(herite, "");
    EXPECT_TRUE(comme(MOI, MOI, {MOI}, [] {
        return remplacefichier(CIBLE, "suivante\n", Ecriture::remplace, LectureFichier(CIBLE).provenance());
    }));
    EXPECT_EQ(contenu("partie"), "suivante\n");
    EXPECT_EQ(aclde("partie"), herite);

    // There, a file of the user's own that has no ACL keeps none.
    fs::remove("partie");
    fichierde("partie", "ancienne\n", MOI, MOI, 0640);
    ASSERT_EQ(::removexattr("partie", "system.posix_acl_access"), 0);
    ASSERT_EQ(aclde("partie"), "");
    EXPECT_TRUE(sauvecommemoi());
    copieest("own 0640 file without an ACL", {0640, MOI, MOI});
    EXPECT_EQ(aclde("partie"), "");
}

// Every other copy whose rights are given has no ACL, not even its
// directory's default one, and gives its group and others no more than every
// entry of each bounding file's ACL gave; the umask is 022. The directory
// hands down an ACL that would let one more user in.
TEST_F(Acls, AnyOtherCopyHasNoAclAndNoMoreThanAnAclGaveAll) {
    enum Cas { echange, lienautrui, autregroupe };
    const struct {
        const char* quoi;
        Cas cas;
        mode_t nouveau;
    } cas[] = {
        {"read from a file with an ACL, then someone else's 0666 file put in its place", echange, 0600},
        {"a link to someone else's file that the user may write and that shuts one user out", lienautrui,
         0600},
        {"own file of a group not the user's, with an ACL", autregroupe, 0600},
    };
    donneacl(".", EQUIPEPARDEFAUT, "system.posix_acl_default");
    for (const auto& c : cas) {
        std::optional<Provenance> source;
        switch (c.cas) {
        case echange:
            fichierde("partie", "ancienne\n", MOI, MOI, 0600);
            donneacl("partie", UNLETIN);
            source = LectureFichier(CIBLE).provenance();
            fs::remove("partie");
            fichierde("partie", "posee\n", AUTRE, AUTRE, 0666);
            ASSERT_EQ(::removexattr("partie", "system.posix_acl_access"), 0);
            break;
        case lienautrui:
            fichierde("dehors", "d'autrui\n", AUTRE, AUTRE, 0644);
            donneacl("dehors", acl({{UO, 6}, {U, 6, MOI}, {U, 0, MOI - 2}, {GO, 4}, {M, 6}, {O, 4}}));
            fs::create_symlink("dehors", "partie");
            break;
        case autregroupe:
            fichierde("partie", "ancienne\n", MOI, EQUIPE, 0600);
            donneacl("partie", acl({{UO, 6}, {U, 4, AUTRE}, {GO, 4}, {M, 4}, {O, 0}}));
            break;
        }
        EXPECT_TRUE(comme(MOI, MOI, {MOI}, [source] {
            ::umask(022);
            return remplacefichier(CIBLE, "nouvelle\n", Ecriture::remplace, source);
        })) << c.quoi;
        copieest(c.quoi, {c.nouveau, MOI, MOI});
        EXPECT_EQ(aclde("partie"), "") << c.quoi;
        fs::remove("partie");
        fs::remove("dehors");
    }

    // With nothing to take rights from, the new file is made as any other,
    // its directory's default ACL included.
    EXPECT_TRUE(comme(MOI, MOI, {MOI}, [] { return remplacefichier(CIBLE, "premiere\n"); }));
    EXPECT_NE(aclde("partie"), "");
}

// Where the file system cannot hold an ACL (fsetxattr EOPNOTSUPP), a copy
// that would take its file's ACL has none, and is bounded as any copy without
// its file's own rights: its group and others get no more than every entry of
// that ACL gave, so that neither the user that ACL let in nor the one it shut
// out reads the copy. Nothing else needs changing there (fchown ENOSYS,
// fremovexattr EPERM, both refused).
TEST_F(Acls, WhereNoAclCanBeGivenTheCopyHasNoneAndGivesNoMoreThanEveryEntry) {
    const struct {
        const char* quoi;
        std::string acl;
    } cas[] = {
        {"own 0600 file, one user let in", UNLETIN},
        {"own 0644 file, one user shut out", UNEXCLU},
    };
    for (const auto& c : cas) {
        fichierde("partie", "ancienne\n", MOI, MOI, 0600);
        donneacl("partie", c.acl);
        bool fait = false;
        {
            const AppelsNormaux normaux;
            erreurfchown = ENOSYS;
            erreurfremovexattr = EPERM;
            erreurfsetxattr = EOPNOTSUPP;
            fait = sauvecommemoi();
        }
        EXPECT_TRUE(fait) << c.quoi;
        copieest(c.quoi, {0600, MOI, MOI});
        EXPECT_EQ(aclde("partie"), "") << c.quoi;
        EXPECT_FALSE(comme(AUTRE, AUTRE, {AUTRE}, [] { return LectureFichier(CIBLE).ouverte(); }))
            << c.quoi;
        fs::remove("partie");
    }
}

// The user loads a game of their own, 0644 with one user shut out, then,
// while playing, removes it and puts a file of their own in its place (0644,
// their own group, no ACL): that file is not the game's own, whose ACL still
// bounds the copy, right after the load as after a save whose copy took that
// ACL. The one user shut out stays shut out.
TEST_F(Acls, AFileOfTheUsersOwnPutAtTheNameWhilePlayingIsHeldToTheGamesAcl) {
    for (const bool sauveavant : {false, true}) {
        const char* const quoi = sauveavant ? "after a save" : "right after the load";
        fichierde(fichiersauvegarde, "0\n1\n3\n1\n1\n-10\n-10\n0\n", MOI, MOI, 0644);
        donneacl(fichiersauvegarde, UNEXCLU);
        EXPECT_TRUE(comme(MOI, MOI, {MOI}, [sauveavant] {
            ::umask(022);
            chargepartie();
            if (!provenancepartie() || (sauveavant && !sauvepartie())) return false;
            if (::unlink(fichiersauvegarde.c_str()) != 0) return false;
            const int fd = ::open(fichiersauvegarde.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd < 0 || ::close(fd) != 0) return false;
            return sauvepartie();
        })) << quoi;
        const Statut copie = statutde(fichiersauvegarde);
        EXPECT_EQ(copie.mode, 0600u) << quoi << ": " << std::oct << copie.mode;
        EXPECT_EQ(copie.proprietaire, MOI) << quoi;
        EXPECT_EQ(copie.groupe, MOI) << quoi;
        EXPECT_EQ(aclde(fichiersauvegarde), "") << quoi;
        EXPECT_FALSE(comme(AUTRE, AUTRE, {AUTRE}, [] {
            return LectureFichier("./" + fichiersauvegarde).ouverte();
        })) << quoi;
        fs::remove(fichiersauvegarde);
    }
}

// A save looks at its name once: a file put at the name just after the
// save has read the status of the one there (another run's save, say) lends
// the copy neither its ACL nor its lack of one. Root saves its own file,
// which shuts one user out, while a file open to all takes its place.
TEST_F(Acls, EverythingASaveWeighsComesFromTheOneFileItLookedAt) {
    fichierde("partie", "ancienne\n", 0, 0, 0600);
    donneacl("partie", UNEXCLU);
    fichierde("autre", "echangee\n", 0, 0, 0644);
    const Statut avant = statutde("partie");
    {
        const AppelsNormaux normaux;
        statutvise = "partie";
        apresstatut = [] { EXPECT_EQ(::rename("autre", "partie"), 0); };
        EXPECT_TRUE(remplacefichier(CIBLE, "nouvelle\n"));
        EXPECT_FALSE(apresstatut) << "no status of the file at the name was read";
    }
    copieest("root's own file, swapped for one open to all", avant);
    EXPECT_EQ(aclde("partie"), UNEXCLU);
    EXPECT_FALSE(comme(AUTRE, AUTRE, {AUTRE}, [] { return LectureFichier(CIBLE).ouverte(); }));
    EXPECT_EQ(entrees(), std::set<std::string>{"partie"});
}

} // namespace
