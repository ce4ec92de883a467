#pragma once
#include <cstdint>
#include <ctime>
#include <string>

// A stopwatch in whole seconds of the wall clock. It keeps only the low 32
// bits of the time and measures spans with wrapping 32-bit arithmetic, so a
// span stays right when those bits pass 2^31 or wrap between two readings.
struct Chrono {
    int32_t total = 0; // seconds over every span measured
    int32_t duree = 0; // seconds of the last span
    int32_t debut = 0; // low 32 bits of the time at which the running span began

    Chrono() = default;

    void demarre();
    // Ends the span begun by the last demarre; answers its length.
    int arrete();

    // "h:m:s", each part in signed decimal (0:-1:-5 for -65).
    static std::string tempsentexte(int secondes);
    std::string textetotal() const { return tempsentexte(total); }
    std::string texteduree() const { return tempsentexte(duree); }
};

// The two players' clocks; they add up over the whole run.
extern Chrono chronohumain;
extern Chrono chronomachine;

// The wall clock the stopwatches read: time(nullptr) unless a test puts its
// own in place (nullptr restores the real one).
using SourceHeure = std::time_t (*)();
void fixesourceheure(SourceHeure source);
