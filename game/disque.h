#pragma once
// How the program's two files are read and replaced on disk, so that other
// runs in the same directory, a kill at any moment or an entry planted by
// another user can neither mix, empty nor redirect them.

#include <istream>
#include <streambuf>
#include <string>

// An entry of that name exists: lstat finds it (a dangling link is an
// entry), or its status cannot be read for a reason other than its absence.
bool entreeexiste(const std::string& chemin);

// How the new file takes its name: in place of whatever entry is there, or,
// for a file found missing, only while the name is still free.
enum class Ecriture { remplace, creation };

// Replaces the file at the path by one holding exactly the text, or leaves
// it byte for byte as it was and answers false. The text goes to a new file
// of its own in the same directory, created exclusively (never through an
// entry already there), with the permission bits of the file it replaces
// (the group too, where this user may set it, and the owner when run as
// root); it is flushed to disk and renamed over the path, and the directory
// is flushed in turn. A file that exists and may not be written by this user
// is not replaced. A creation fails, and leaves it be, when an entry has
// appeared at the path. A signal that would end the program during the
// write removes the new file before it takes its usual course.
bool remplacefichier(const std::string& chemin, const std::string& texte,
                     Ecriture ecriture = Ecriture::remplace);

// A regular file (or a link to one) opened for reading. Anything else, a
// directory, a named pipe or a device, counts as not opened: nothing can be
// read from it, or opening it could wait for ever.
// A read that fails (EIO from a failing disk, say) is no end of the file:
// the stream turns bad (badbit), so that a reader can tell a damaged read
// from a short file and use nothing of it.
class LectureFichier {
public:
    explicit LectureFichier(const std::string& chemin);
    ~LectureFichier();
    LectureFichier(const LectureFichier&) = delete;
    LectureFichier& operator=(const LectureFichier&) = delete;

    bool ouverte() const { return fd_ >= 0; }
    std::istream& flux() { return flux_; }

private:
    // Reads the descriptor through a buffer of its own, for the stream. A
    // failed read throws, which is how a buffer tells its stream: the stream
    // catches it and sets badbit. The error is kept, so that the file is
    // never read on past it.
    class Tampon : public std::streambuf {
    public:
        explicit Tampon(int fd) : fd_(fd) {}

    protected:
        int_type underflow() override;

    private:
        int fd_;
        int erreur_ = 0;
        char zone_[4096];
    };

    int fd_;
    Tampon tampon_;
    std::istream flux_;
};
