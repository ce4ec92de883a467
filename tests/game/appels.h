#pragma once
// A few system calls of the file reader and writer, taken over in the game's test
// program so that a test can make them misbehave or do something in the
// middle of a write. Left alone, each does what the system's own does.

#include <sys/types.h>

#include <cerrno>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace essaisjeu {

// Run once, in the next fsync, before the data reach the disk: another run's
// doing while this one's write is slow, a signal arriving mid-write.
extern std::function<void()> pendantfsync;
// That many of the next writes write nothing and report no error.
extern int ecrituresvides;
// The rename that never replaces is missing, as on some file systems.
extern bool sansrenommageexclusif;
// Every open made while it is set, with its flags.
extern std::vector<std::pair<std::string, int>>* ouvertures;
// /proc is not mounted: nothing under it can be opened.
extern bool sansproc;
// The error that fsync of a directory answers, and that syncfs answers; 0
// for none. syncfs counts its calls.
extern int erreurfsyncdossier;
extern int erreursyncfs;
extern int appelssyncfs;
// That many of the next removals of a new file (a name with ".tmp." in it)
// fail with EIO.
extern int suppressionsratees;
// Reads of the file at the name lectureratee (the file it leads to when the
// read is made, told by its device and inode: through a link too, and never
// standard input, gtest's own files or any other) fail with erreurlecture
// once the descriptor's offset has reached octetsavantechec (0: the first
// read fails). The bytes before are served, and a read that would cross that
// point is cut short there, so that a failure in the middle of a file comes
// through the reader's buffer. An empty name targets nothing. lecturesratees
// counts the failed reads; past a thousand the file seems to end instead, so
// that a reader that tried again for ever ends, and shows it, rather than
// hang.
extern std::string lectureratee;
extern int erreurlecture;
extern off_t octetsavantechec;
extern int lecturesratees;
// That many of the next closes of a descriptor that writes a regular file
// (the writer's new file) close it and report EIO, as a file system that
// finds a late write error does.
extern int fermeturesratees;
// The error that every fchown answers (EINVAL, as for an owner that a user
// namespace does not map); 0 for none.
extern int erreurfchown;
// The status of the file at the name statutvise, told by its device and
// inode however statx is asked for it (through a path, through a link, or
// through a descriptor and an empty path; no other file's), fails with
// erreurstatut where that is set; apresstatut, where it is set, runs once
// just after the first such status is read, as another run's doing between
// two looks at a name. An empty name targets nothing.
extern std::string statutvise;
extern int erreurstatut;
extern std::function<void()> apresstatut;
// Reading the access ACL (getxattr or fgetxattr of system.posix_acl_access)
// of the file at the name aclratee (told by its device and inode: through a
// link or /proc/self/fd too) fails with erreuracl. An empty name targets
// nothing.
extern std::string aclratee;
extern int erreuracl;
// The error that every fremovexattr, and every fsetxattr, answers (EPERM, or
// EOPNOTSUPP as on a file system that holds no ACL); 0 for none.
extern int erreurfremovexattr;
extern int erreurfsetxattr;

// Puts them all back as they were, whatever a test leaves behind.
class AppelsNormaux {
public:
    AppelsNormaux() = default;
    ~AppelsNormaux() {
        pendantfsync = nullptr;
        ecrituresvides = 0;
        sansrenommageexclusif = false;
        ouvertures = nullptr;
        sansproc = false;
        erreurfsyncdossier = 0;
        erreursyncfs = 0;
        appelssyncfs = 0;
        suppressionsratees = 0;
        lectureratee.clear();
        erreurlecture = EIO;
        octetsavantechec = 0;
        lecturesratees = 0;
        fermeturesratees = 0;
        erreurfchown = 0;
        statutvise.clear();
        erreurstatut = 0;
        apresstatut = nullptr;
        aclratee.clear();
        erreuracl = EIO;
        erreurfremovexattr = 0;
        erreurfsetxattr = 0;
    }
    AppelsNormaux(const AppelsNormaux&) = delete;
    AppelsNormaux& operator=(const AppelsNormaux&) = delete;
};

} // namespace essaisjeu
