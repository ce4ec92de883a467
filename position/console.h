#pragma once
#include <ostream>
#include <string>

// Upper-cases one character the way the keyboard input wants it: codes 95..122
// are lowered by 32 (so '_' becomes '?' and '`' becomes '@').
char majuscule(char ch);

// Turns a text held in stored form (each accented letter as four bytes) into
// the console's code page 850 bytes.
std::string pourconsole(std::string s);

// The one road of text to the console: converts with pourconsole and writes.
std::ostream& affiche(std::ostream& flux, const std::string& texte);
std::ostream& affiche(std::ostream& flux, const char* texte);

// The console output stream. Text items go through affiche, numbers are written
// as decimal integers, a single char is written as it is.
class Console {
public:
    Console& operator<<(const std::string& texte);
    Console& operator<<(const char* texte);
    Console& operator<<(int nombre);
    Console& operator<<(unsigned nombre);
    Console& operator<<(long nombre);
    Console& operator<<(unsigned long nombre);
    Console& operator<<(char ch);
    void vide(); // shows all pending output (before every keyboard read)
    std::ostream& flux();
};
Console& console();

// Redirects the console to another stream (tests), or back to standard output
// with nullptr.
void redirigeconsole(std::ostream* flux);
// Code page 850 byte -> UTF-8 form of its letter; exposed for tests.
std::string cp850versutf8(const std::string& octets);
