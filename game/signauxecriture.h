#pragma once
// The cleanup on signals during a write. While a write has a new file of its
// own that is not yet renamed over its target, a signal that would end the
// program removes that file first and then takes its usual course (a core
// dump included), so that a kill at any moment leaves nothing behind; a
// signal that was ignored when the write began stays ignored.

#include <string>

#include <signal.h>

// The cleanup is in place for the life of the object, one write, and after
// it for as long as a new file that could not be removed is still there.
class GardeSignaux {
public:
    GardeSignaux();
    ~GardeSignaux();
    GardeSignaux(const GardeSignaux&) = delete;
    GardeSignaux& operator=(const GardeSignaux&) = delete;
};

// Holds the ending signals back for the life of the object: around the few
// calls that create, rename or remove the new file, so that the file and what
// the cleanup knows of it change together.
class SignauxRetenus {
public:
    SignauxRetenus();
    ~SignauxRetenus();
    SignauxRetenus(const SignauxRetenus&) = delete;
    SignauxRetenus& operator=(const SignauxRetenus&) = delete;

private:
    sigset_t ancien_;
};

// The new file of a write, known here alone: named as soon as it exists,
// forgotten once it has been renamed or removed. Both are called with the
// signals held back. The cleanup keeps one path of up to longueurmaxnouveau
// bytes: the writer makes no longer one, and a longer one is refused (false),
// never cut to a name that could be another file's.
constexpr std::size_t longueurmaxnouveau = 511;
bool retiensnouveau(const std::string& chemin);
void oublienouveau();
// Removes the new file that is known, if any, and forgets it once it is gone;
// answers whether none is left. One that cannot be removed stays known, and
// the cleanup stays in place for it.
bool retirenouveau();
