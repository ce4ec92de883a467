// The rights a new file takes over: modes, owners and groups, with other
// users.

#include <sys/stat.h>

#include <cerrno>
#include <set>
#include <sstream>
#include <string>

#include "appels.h"
#include "autresutilisateurs.h"
#include "game/fichiers.h"

namespace {

using namespace essaisjeu;

// Only permission bits carry over, from the file at the name or from the
// file a link leads to when it is the saving user's own; otherwise the new
// file has 0666 less the umask (077 here). A file the user may not write
// stays as it is.
TEST_F(Droits, WhatANewFileTakesFromTheEntryItReplaces) {
    enum Forme { fichier, lien };
    const struct {
        Forme forme;
        mode_t mode;
        uid_t proprietaire;
        bool reussit;
        mode_t nouveau;
    } cas[] = {
        {fichier, 04777, MOI, true, 0777}, {fichier, 02770, MOI, true, 0770},
        {fichier, 01666, MOI, true, 0666}, {fichier, 0600, MOI, true, 0600},
        {fichier, 0660, MOI, true, 0660},  {fichier, 04777, AUTRE, true, 0777},
        {fichier, 02770, AUTRE, false, 0}, {fichier, 01666, AUTRE, true, 0666},
        {fichier, 0600, AUTRE, false, 0},  {fichier, 0660, AUTRE, false, 0},
        {lien, 04777, MOI, true, 0777},    {lien, 02770, MOI, true, 0770},
        {lien, 01666, MOI, true, 0666},    {lien, 0600, MOI, true, 0600},
        {lien, 0660, MOI, true, 0660},     {lien, 04777, AUTRE, true, 0600},
        {lien, 02770, AUTRE, false, 0},    {lien, 01666, AUTRE, true, 0600},
        {lien, 0666, AUTRE, true, 0600},   {lien, 0600, AUTRE, false, 0},
        {lien, 0660, AUTRE, false, 0},
    };
    for (const auto& c : cas) {
        std::ostringstream description;
        description << (c.forme == lien ? "link to " : "file ")
                    << (c.proprietaire == MOI ? "own " : "other's ") << std::oct << c.mode;
        const std::string quoi = description.str();
        const std::string vise = c.forme == lien ? "dehors" : "partie";
        fichierde(vise, "ancienne\n", c.proprietaire, c.proprietaire, c.mode);
        if (c.forme == lien) {
            fs::create_symlink("dehors", "partie");
            ASSERT_EQ(::lchown("partie", c.proprietaire, c.proprietaire), 0);
        }
        const Statut avant = statutde(vise);
        EXPECT_EQ(sauvecommemoi(), c.reussit) << quoi;
        if (c.reussit) {
            EXPECT_FALSE(fs::is_symlink("partie")) << quoi;
            EXPECT_EQ(contenu("partie"), "nouvelle\n") << quoi;
            const Statut apres = statutde("partie");
            EXPECT_EQ(apres.mode, c.nouveau) << quoi << ": " << std::oct << apres.mode;
            EXPECT_EQ(apres.proprietaire, MOI) << quoi;
            // The user's own group: the other user's is not one of theirs.
            EXPECT_EQ(apres.groupe, MOI) << quoi;
        } else {
            EXPECT_EQ(contenu("partie"), "ancienne\n") << quoi;
        }
        if (c.forme == lien) {
            EXPECT_EQ(contenu("dehors"), "ancienne\n") << quoi;
        }
        if (!c.reussit || c.forme == lien) {
            const Statut reste = statutde(vise);
            EXPECT_EQ(reste.mode, avant.mode) << quoi;
            EXPECT_EQ(reste.proprietaire, avant.proprietaire) << quoi;
        }
        std::set<std::string> attendues{"partie"};
        if (c.forme == lien) attendues.insert("dehors");
        EXPECT_EQ(entrees(), attendues) << quoi;
        fs::remove("partie");
        fs::remove("dehors");
    }
}

// Root keeps the owner and the group of a file it replaces, never a setuid,
// setgid or sticky bit; a link gives it nothing of a file root does not own.
TEST_F(Droits, RootKeepsOwnerAndGroupButNoSpecialBit) {
    const Masque masque(077);
    enum Forme { fichier, lien };
    const struct {
        Forme forme;
        mode_t mode;
        uid_t proprietaire;
        gid_t groupe;
        Statut nouveau;
    } cas[] = {
        {fichier, 04777, MOI, MOI, {0777, MOI, MOI}},
        {fichier, 06755, MOI, EQUIPE, {0755, MOI, EQUIPE}},
        {fichier, 02770, AUTRE, EQUIPE, {0770, AUTRE, EQUIPE}},
        {fichier, 01644, 0, 0, {0644, 0, 0}},
        {fichier, 0444, MOI, MOI, {0444, MOI, MOI}},
        {lien, 04755, 0, 0, {0755, 0, 0}},
        {lien, 04777, MOI, MOI, {0600, 0, 0}},
        {lien, 0644, MOI, EQUIPE, {0600, 0, 0}},
    };
    for (const auto& c : cas) {
        std::ostringstream quoi;
        quoi << (c.forme == lien ? "link to " : "file ") << std::oct << c.mode << " " << std::dec
             << c.proprietaire << ":" << c.groupe;
        fichierde(c.forme == lien ? "dehors" : "partie", "ancienne\n", c.proprietaire, c.groupe,
                  c.mode);
        if (c.forme == lien) fs::create_symlink("dehors", "partie");
        ASSERT_TRUE(remplacefichier(CIBLE, "nouvelle\n")) << quoi.str();
        const Statut apres = statutde("partie");
        EXPECT_EQ(contenu("partie"), "nouvelle\n") << quoi.str();
        EXPECT_EQ(apres.mode, c.nouveau.mode) << quoi.str() << ": " << std::oct << apres.mode;
        EXPECT_EQ(apres.proprietaire, c.nouveau.proprietaire) << quoi.str();
        EXPECT_EQ(apres.groupe, c.nouveau.groupe) << quoi.str();
        fs::remove("partie");
        fs::remove("dehors");
    }
}

// A user's setuid game that root saves (helping out, say) stays the user's,
// without the bit, and the user can go on saving it.
TEST_F(Droits, RootsSaveOfAUsersSetuidGameLeavesItTheUsers) {
    const Masque masque(022);
    fichierde("partie", "ancienne\n", MOI, MOI, 04777);
    ASSERT_TRUE(remplacefichier(CIBLE, "de root\n"));
    const Statut apres = statutde("partie");
    EXPECT_EQ(apres.mode, 0777u) << std::oct << apres.mode;
    EXPECT_EQ(apres.proprietaire, MOI);
    EXPECT_EQ(apres.groupe, MOI);
    EXPECT_TRUE(sauvecommemoi());
    EXPECT_EQ(contenu("partie"), "nouvelle\n");
    EXPECT_EQ(statutde("partie").mode, 0777u);
}

// Alice's game, open to her group, in the group's directory: Bob, of the
// same group, saves it; it stays the group's with its mode, and Alice reads
// and saves it as before.
TEST_F(Droits, AGroupSharedGameStaysSharedAfterAnotherMembersSave) {
    ASSERT_EQ(::chown(".", AUTRE, EQUIPE), 0);
    ASSERT_EQ(::chmod(".", 0770), 0);
    fichierde("partie", "d'alice\n", AUTRE, EQUIPE, 0660);
    EXPECT_TRUE(comme(MOI, MOI, {MOI, EQUIPE}, [] { return remplacefichier(CIBLE, "de bob\n"); }));
    Statut apres = statutde("partie");
    EXPECT_EQ(apres.mode, 0660u) << std::oct << apres.mode;
    EXPECT_EQ(apres.proprietaire, MOI);
    EXPECT_EQ(apres.groupe, EQUIPE);
    EXPECT_TRUE(comme(AUTRE, AUTRE, {AUTRE, EQUIPE}, [] {
        return Disque::lu(CIBLE) == "de bob\n" && remplacefichier(CIBLE, "d'alice encore\n");
    }));
    EXPECT_EQ(contenu("partie"), "d'alice encore\n");
    apres = statutde("partie");
    EXPECT_EQ(apres.mode, 0660u) << std::oct << apres.mode;
    EXPECT_EQ(apres.proprietaire, AUTRE);
    EXPECT_EQ(apres.groupe, EQUIPE);
    EXPECT_EQ(entrees(), std::set<std::string>{"partie"});
}

// Owner, group and ACL are changed only where they differ from what the new
// file was made with: where the copy is to have its creator, its creator's
// group and no ACL, a file system that can change none of them (fchown
// ENOSYS, fremovexattr EPERM, fsetxattr EOPNOTSUPP) costs the save nothing:
// the user's own file, root's own file, a user's saves of their game. A group
// that cannot be given leaves the copy in its creator's, with no more for it
// than others get. The umask is 022.
TEST_F(Droits, WhereNothingDiffersASaveNeedsNoChangeOfOwnerGroupOrAcl) {
    const Masque masque(022);
    const struct {
        const char* quoi;
        bool parroot;
        Statut fichier;
        std::vector<gid_t> groupes;
        Statut nouveau;
    } cas[] = {
        {"the user's own file", false, {0640, MOI, MOI}, {MOI}, {0640, MOI, MOI}},
        {"root's own file", true, {0644, 0, 0}, {}, {0644, 0, 0}},
        {"the user's own file of a group of theirs, which cannot be given", false, {0660, MOI, EQUIPE},
         {MOI, EQUIPE}, {0600, MOI, MOI}},
    };
    const auto sanschangement = [] {
        erreurfchown = ENOSYS;
        erreurfremovexattr = EPERM;
        erreurfsetxattr = EOPNOTSUPP;
    };
    for (const auto& c : cas) {
        fichierde("partie", "ancienne\n", c.fichier.proprietaire, c.fichier.groupe, c.fichier.mode);
        bool fait = false;
        {
            const AppelsNormaux normaux;
            sanschangement();
            const auto sauve = [] {
                ::umask(022);
                return remplacefichier(CIBLE, "nouvelle\n");
            };
            fait = c.parroot ? sauve() : comme(MOI, MOI, c.groupes, sauve);
        }
        EXPECT_TRUE(fait) << c.quoi;
        copieest(c.quoi, c.nouveau);
        EXPECT_EQ(entrees(), std::set<std::string>{"partie"}) << c.quoi;
        fs::remove("partie");
    }

    // A new game, then S and S: each save replaces the game's own file.
    {
        const AppelsNormaux normaux;
        sanschangement();
        EXPECT_TRUE(comme(MOI, MOI, {MOI}, [] {
            ::umask(022);
            nouvellepartie("Nouvelle partie ");
            return provenancepartie().has_value() && sauvepartie() && sauvepartie();
        }));
    }
    const Statut sauvee = statutde(fichiersauvegarde);
    EXPECT_EQ(sauvee.mode, 0644u) << std::oct << sauvee.mode;
    EXPECT_EQ(sauvee.proprietaire, MOI);
    EXPECT_EQ(sauvee.groupe, MOI);
    EXPECT_EQ(entrees(), std::set<std::string>{fichiersauvegarde});
}

// Group bits go to no group but the one they were for: where the new file
// cannot be put in it, it stays in the saving user's group with no more than
// others have. Through a link to the user's own file, that file's group is
// kept like that of a file at the name; through a link to someone else's, the
// new file is no more open than the umask allows nor than what it leads to.
TEST_F(Droits, GroupBitsNeverPassToAnotherGroup) {
    enum Forme { fichier, lien };
    const struct {
        Forme forme;
        mode_t mode;
        uid_t proprietaire;
        gid_t groupe;
        bool membre; // the saving user belongs to EQUIPE
        mode_t masque;
        mode_t nouveau;
        gid_t groupenouveau;
    } cas[] = {
        {fichier, 0660, MOI, EQUIPE, false, 077, 0600, MOI},
        {fichier, 0664, MOI, EQUIPE, false, 022, 0644, MOI},
        {fichier, 0660, MOI, EQUIPE, true, 077, 0660, EQUIPE},
        {fichier, 0666, AUTRE, AUTRE, false, 077, 0666, MOI},
        {lien, 0660, MOI, EQUIPE, true, 077, 0660, EQUIPE},
        {lien, 0660, MOI, EQUIPE, false, 0, 0600, MOI},
        {lien, 0666, AUTRE, EQUIPE, true, 002, 0644, MOI},
        {lien, 0662, AUTRE, EQUIPE, false, 0, 0622, MOI},
        // Shut out of a file that others may read, a group stays shut out:
        // its members are others to the new file.
        {fichier, 0604, MOI, EQUIPE, false, 022, 0600, MOI},
        {lien, 0604, MOI, EQUIPE, false, 0, 0600, MOI},
        {lien, 0646, AUTRE, EQUIPE, false, 0, 0644, MOI},
    };
    for (const auto& c : cas) {
        std::ostringstream description;
        description << (c.forme == lien ? "link to " : "file ") << std::oct << c.mode << " " << std::dec
                    << c.proprietaire << ":" << c.groupe << (c.membre ? ", member" : "") << ", umask "
                    << std::oct << c.masque;
        const std::string quoi = description.str();
        const std::string vise = c.forme == lien ? "dehors" : "partie";
        fichierde(vise, "ancienne\n", c.proprietaire, c.groupe, c.mode);
        if (c.forme == lien) fs::create_symlink("dehors", "partie");
        std::vector<gid_t> groupes = {MOI};
        if (c.membre) groupes.push_back(EQUIPE);
        const mode_t masque = c.masque;
        EXPECT_TRUE(comme(MOI, MOI, groupes, [masque] {
            ::umask(masque);
            return remplacefichier(CIBLE, "nouvelle\n");
        })) << quoi;
        EXPECT_EQ(contenu("partie"), "nouvelle\n") << quoi;
        const Statut apres = statutde("partie");
        EXPECT_EQ(apres.mode, c.nouveau) << quoi << ": " << std::oct << apres.mode;
        EXPECT_EQ(apres.proprietaire, MOI) << quoi;
        EXPECT_EQ(apres.groupe, c.groupenouveau) << quoi;
        fs::remove("partie");
        fs::remove("dehors");
    }
}

// Whatever stands at the name by the time of the save (someone else's file
// open to all, put there in place of the user's own; a link left dangling;
// nothing), the copy has no bit that the file its text was read from lacked.
// To a file of another group, the copy's group is no more than others: it
// gets no more than the copy's others, and both no more than what that file
// gave both its group and its others. The entry at the name still bounds the
// copy too. The umask is 022.
TEST_F(Droits, ACopyIsNoMoreOpenThanTheFileItsTextWasReadFrom) {
    enum Entree { aucune, mien, autrui, pendant };
    const struct {
        Entree entree;
        mode_t modeentree;
        Provenance source;
        mode_t nouveau;
    } cas[] = {
        {aucune, 0, {0600, MOI}, 0600},     {aucune, 0, {0644, MOI}, 0644},
        {aucune, 0, {0640, EQUIPE}, 0600},  {aucune, 0, {0666, EQUIPE}, 0644},
        {autrui, 0666, {0600, MOI}, 0600},  {autrui, 0666, {0664, MOI}, 0644},
        {pendant, 0, {0600, MOI}, 0600},    {pendant, 0, {0604, EQUIPE}, 0600},
        {mien, 0644, {0644, MOI}, 0644},    {mien, 0600, {0644, MOI}, 0600},
        {mien, 0666, {0604, MOI}, 0604},    {mien, 0660, {0664, EQUIPE}, 0600},
    };
    for (const auto& c : cas) {
        std::ostringstream description;
        const char* const noms[] = {"no entry", "own file", "other's file", "dangling link"};
        description << noms[c.entree] << " " << std::oct << c.modeentree << ", read from "
                    << c.source.borne.mode << std::dec << " of group " << c.source.borne.groupe;
        const std::string quoi = description.str();
        if (c.entree == mien) fichierde("partie", "ancienne\n", MOI, MOI, c.modeentree);
        if (c.entree == autrui) fichierde("partie", "ancienne\n", AUTRE, AUTRE, c.modeentree);
        if (c.entree == pendant) fs::create_symlink("absent", "partie");
        const Provenance source = c.source;
        EXPECT_TRUE(comme(MOI, MOI, {MOI}, [source] {
            ::umask(022);
            return remplacefichier(CIBLE, "nouvelle\n", Ecriture::remplace, source);
        })) << quoi;
        EXPECT_EQ(contenu("partie"), "nouvelle\n") << quoi;
        const Statut apres = statutde("partie");
        EXPECT_EQ(apres.mode, c.nouveau) << quoi << ": " << std::oct << apres.mode;
        EXPECT_EQ(apres.proprietaire, MOI) << quoi;
        EXPECT_EQ(apres.groupe, MOI) << quoi;
        EXPECT_EQ(entrees(), std::set<std::string>{"partie"}) << quoi;
        fs::remove("partie");
    }
}

// Someone plants, in a directory of their own, a link to another user's
// private game in that user's private directory, and root saves there: the
// copy is as private as the game, and the planter can read neither.
TEST_F(Droits, RootsCopyThroughAPlantedLinkIsNoMoreOpenThanItsSource) {
    const Masque masque(022);
    fs::create_directory("prive");
    ASSERT_EQ(::chown("prive", MOI, MOI), 0);
    ASSERT_EQ(::chmod("prive", 0700), 0);
    fichierde("prive/partie", "secrete\n", MOI, MOI, 0600);
    fs::create_directory("chezautre");
    ASSERT_EQ(::chown("chezautre", AUTRE, AUTRE), 0);
    ASSERT_EQ(::chmod("chezautre", 0755), 0);
    fs::create_symlink("../prive/partie", "chezautre/partie");
    ASSERT_EQ(::lchown("chezautre/partie", AUTRE, AUTRE), 0);

    EXPECT_EQ(lu("chezautre/partie"), "secrete\n");
    ASSERT_TRUE(remplacefichier("chezautre/partie", "secrete encore\n"));
    const Statut apres = statutde("chezautre/partie");
    EXPECT_EQ(apres.mode, 0600u) << std::oct << apres.mode;
    EXPECT_EQ(apres.proprietaire, 0u);
    EXPECT_EQ(apres.groupe, 0u);
    EXPECT_EQ(contenu("prive/partie"), "secrete\n");
    EXPECT_FALSE(comme(AUTRE, AUTRE, {AUTRE}, [] { return LectureFichier("chezautre/partie").ouverte(); }));
    EXPECT_FALSE(comme(AUTRE, AUTRE, {AUTRE}, [] { return LectureFichier("prive/partie").ouverte(); }));
}

} // namespace
