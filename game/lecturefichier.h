#pragma once
// What stands at a name on disk, and the reading of a regular file: the two
// files are read through this alone, so that whatever entry is put at their
// names (a pipe, a device, a link to either) is never opened by mistake.

#include <istream>
#include <streambuf>
#include <string>

#include "game/provenance.h"

// An entry of that name exists: lstat finds it (a dangling link is an
// entry), or its status cannot be read for a reason other than its absence.
bool entreeexiste(const std::string& chemin);

// A regular file (or a link to one) opened for reading. Anything else, a
// directory, a named pipe or a device, counts as not opened: nothing can be
// read from it, or opening it could wait for ever. So does a file of the
// kernel's interfaces (/proc, /sys and their kind), which is no game: its
// reading can drain what others wait for, or wait for ever. Where /proc is
// not mounted, what stands at the name is checked, then opened: an entry
// swapped in between those two steps (a pipe, a device, a kernel's file) can
// still be opened, though never read (see the .cpp).
// A read that fails (EIO from a failing disk, say), or that would wait, is no
// end of the file: the stream turns bad (badbit), so that a reader can tell a
// damaged read from a short file and use nothing of it. Only a file system
// that does not answer at all (a FUSE server that hangs, a network mount
// that stalls) holds the read until it answers, as it would any program's:
// no flag of the descriptor bounds that wait.
class LectureFichier {
public:
    explicit LectureFichier(const std::string& chemin);
    ~LectureFichier();
    LectureFichier(const LectureFichier&) = delete;
    LectureFichier& operator=(const LectureFichier&) = delete;

    bool ouverte() const { return fd_ >= 0; }
    std::istream& flux() { return flux_; }
    // The rights and identity of the file opened, from the descriptor that
    // reads it.
    const Provenance& provenance() const { return provenance_; }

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

    Provenance provenance_;
    int fd_;
    Tampon tampon_;
    std::istream flux_;
};
