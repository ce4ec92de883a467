#pragma once
// Acting as other users in the writer's tests: the users and the group they
// share, the owner, group and mode of an entry, running a step as one of them,
// and the fixture of the tests that need root to do so.

#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "fichiersdisque.h"

namespace essaisjeu {

// Users and a group that no one else uses on the test machine.
constexpr uid_t MOI = 65534;    // the user who saves (nobody)
constexpr uid_t AUTRE = 65533;  // someone else, with a group of the same number
constexpr gid_t EQUIPE = 65530; // a group that both may share

struct Statut {
    mode_t mode;
    uid_t proprietaire;
    gid_t groupe;
};

inline Statut statutde(const std::string& chemin) {
    struct stat etat {};
    EXPECT_EQ(::lstat(chemin.c_str(), &etat), 0) << chemin;
    return {static_cast<mode_t>(etat.st_mode & 07777), etat.st_uid, etat.st_gid};
}

// Runs the action in a child process as that user, in that group and those
// supplementary groups, with the umask 077; answers whether it held.
inline bool comme(uid_t uid, gid_t gid, std::vector<gid_t> groupes, const std::function<bool()>& action) {
    const pid_t fils = ::fork();
    if (fils == 0) {
        ::umask(077);
        if (::setgroups(groupes.size(), groupes.data()) != 0 || ::setresgid(gid, gid, gid) != 0 ||
            ::setresuid(uid, uid, uid) != 0)
            ::_exit(2);
        ::_exit(action() ? 0 : 1);
    }
    int statut = 0;
    ::waitpid(fils, &statut, 0);
    EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) < 2) << "child status " << statut;
    return WIFEXITED(statut) && WEXITSTATUS(statut) == 0;
}

inline bool sauvecommemoi() {
    return comme(MOI, MOI, {MOI}, [] { return remplacefichier(CIBLE, "nouvelle\n"); });
}

class Droits : public Disque {
protected:
    void SetUp() override {
        Disque::SetUp();
        if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as other users";
        // A directory where every user may put and rename entries.
        ::chmod(".", 0777);
    }
    // A file of that owner, group and mode (set last: a change of owner
    // clears setuid and setgid bits).
    static void fichierde(const std::string& nom, const std::string& texte, uid_t proprietaire,
                          gid_t groupe, mode_t mode) {
        ecrit(nom, texte);
        ASSERT_EQ(::chown(nom.c_str(), proprietaire, groupe), 0);
        ASSERT_EQ(::chmod(nom.c_str(), mode), 0);
    }
    // The copy a save made at CIBLE: its text "nouvelle\n", its mode, owner
    // and group.
    static void copieest(const std::string& quoi, const Statut& attendu) {
        EXPECT_EQ(contenu("partie"), "nouvelle\n") << quoi;
        const Statut copie = statutde("partie");
        EXPECT_EQ(copie.mode, attendu.mode) << quoi << ": " << std::oct << copie.mode;
        EXPECT_EQ(copie.proprietaire, attendu.proprietaire) << quoi;
        EXPECT_EQ(copie.groupe, attendu.groupe) << quoi;
    }
};

} // namespace essaisjeu
