#pragma once
// What the fuzz targets share: putting the process-wide objects back as a
// fresh start of the program has them, so that no input depends on the ones
// run before it, and a console that discards what it is given.

#include <ostream>
#include <streambuf>

#include <ctime>

#include "game/chrono.h"
#include "game/remise.h"
#include "position/console.h"

namespace fuzz {

// Accepts every byte and keeps none.
class Puits : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

inline void consolemuette() {
    static Puits puits;
    static std::ostream flux(&puits);
    redirigeconsole(&flux);
}

// A wall clock that stands still, so that a run replays exactly.
inline std::time_t heurefixe() { return 1767225600; }

// The state of a run just started (the generator seeded with 1), on a clock
// that stands still.
inline void remetaneuf() {
    reinitialisetout();
    fixesourceheure(heurefixe);
}

} // namespace fuzz
