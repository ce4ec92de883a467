/*
 * Converts text held in stored form to code page 850 bytes and writes it to standard output or to
 * a stream set by redirigeconsole. Text goes through pourconsole and then ecritoctets. ecritoctets
 * turns the bytes into UTF-8 only when the target is an unredirected std::cout on a terminal whose
 * locale names UTF-8. Console holds no state: every operator looks up the current stream through
 * flux(), so a redirection takes effect on the next write. The only shared state is the
 * fluxredirige pointer and the cached terminal answer.
 */
#include "position/console.h"

#include <unistd.h>

#include <cstdlib>
#include <iostream>

char majuscule(char ch) {
    // The value is read as signed, so bytes of 128 and above are negative here and come back
    // unchanged.
    const int code = static_cast<signed char>(ch);
    if (code >= 95 && code <= 122) return static_cast<char>(code - 32);
    return ch;
}

namespace {

// Code page 850 byte for the fourth byte of a stored accented letter.
unsigned char octetcp850(unsigned char quatrieme) {
    // Any fourth byte not listed gives 'X', so an unknown accented letter still yields exactly one
    // byte.
    switch (quatrieme) {
    case 0x92: return 0x81; // ü
    case 0xA0: return 0x85; // à
    case 0xA1: return 0x8A; // è
    case 0xA2: return 0x83; // â
    case 0xA3: return 0x9C; // £
    case 0xA7: return 0x87; // ç
    case 0xA9: return 0x82; // é
    case 0xAA: return 0x88; // ê
    case 0xAB: return 0x89; // ë
    case 0xAE: return 0x8C; // î
    case 0xAF: return 0x8B; // ï
    case 0xB9: return 0x97; // ù
    case 0xBB: return 0x96; // û
    default: return 'X';
    }
}

} // namespace

std::string pourconsole(std::string s) {
    std::string resultat;
    resultat.reserve(s.size());
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char octet = static_cast<unsigned char>(s[i]);
        // A 0xC3 byte stands for a whole accented letter. With at least two bytes after it, it
        // yields one byte chosen from the byte three places on; when the text ends one byte short,
        // that byte reads as 0 and gives 'X'. With fewer than two bytes after it, it yields
        // nothing. The bytes after it are not skipped: the range test below drops them unless they
        // fall in 1..127.
        if (octet == 0xC3) {
            if (i + 2 < n) {
                const unsigned char quatrieme =
                    i + 3 < n ? static_cast<unsigned char>(s[i + 3]) : 0;
                resultat.push_back(static_cast<char>(octetcp850(quatrieme)));
            }
        } else if (octet >= 1 && octet <= 127) {
            resultat.push_back(static_cast<char>(octet));
        }
    }
    return resultat;
}

std::string cp850versutf8(const std::string& octets) {
    // Upper half of code page 850, as UTF-8.
    static const char* const haut[128] = {
        "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",
        "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "ø", "£", "Ø", "×", "ƒ",
        "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "®", "¬", "½", "¼", "¡", "«", "»",
        "░", "▒", "▓", "│", "┤", "Á", "Â", "À", "©", "╣", "║", "╗", "╝", "¢", "¥", "┐",
        "└", "┴", "┬", "├", "─", "┼", "ã", "Ã", "╚", "╔", "╩", "╦", "╠", "═", "╬", "¤",
        "ð", "Ð", "Ê", "Ë", "È", "ı", "Í", "Î", "Ï", "┘", "┌", "█", "▄", "¦", "Ì", "▀",
        "Ó", "ß", "Ô", "Ò", "õ", "Õ", "µ", "þ", "Þ", "Ú", "Û", "Ù", "ý", "Ý", "¯", "´",
        "\xC2\xAD", "±", "‗", "¾", "¶", "§", "÷", "¸", "°", "¨", "·", "¹", "³", "²", "■", "\xC2\xA0",
    };
    std::string sortie;
    sortie.reserve(octets.size());
    // Bytes below 128 are copied as they are. Each higher byte is replaced by the table entry at
    // its value minus 128, so the output can be longer than the input.
    for (char c : octets) {
        const unsigned char octet = static_cast<unsigned char>(c);
        if (octet < 128)
            sortie.push_back(c);
        else
            sortie += haut[octet - 128];
    }
    return sortie;
}

namespace {

// Null means standard output, and redirigeconsole sets it. The stream is not owned, so it must
// outlive the redirection.
std::ostream* fluxredirige = nullptr;

// A terminal that speaks UTF-8 would show code page 850 bytes as garbage, so
// there each byte is shown as the letter it stands for. Pipes and files get
// the bytes unchanged.
bool terminalutf8() {
    // The answer is computed once, at the first write, so later changes to the environment or to
    // stdout are not seen. The first variable that is set and non-empty decides alone: with LC_ALL
    // unset and LC_CTYPE set to "C", a LANG naming UTF-8 is never read.
    static const bool reponse = [] {
        if (!isatty(STDOUT_FILENO)) return false;
        const char* noms[] = {"LC_ALL", "LC_CTYPE", "LANG"};
        for (const char* nom : noms) {
            const char* valeur = std::getenv(nom);
            if (valeur && *valeur) {
                const std::string v(valeur);
                return v.find("UTF-8") != std::string::npos ||
                       v.find("utf8") != std::string::npos ||
                       v.find("utf-8") != std::string::npos ||
                       v.find("UTF8") != std::string::npos;
            }
        }
        return false;
    }();
    return reponse;
}

void ecritoctets(std::ostream& flux, const std::string& octets) {
    // Conversion happens only for std::cout itself while no redirection is set. A redirected
    // console, or any other stream passed to affiche, receives the code page 850 bytes.
    if (&flux == &std::cout && fluxredirige == nullptr && terminalutf8())
        flux << cp850versutf8(octets);
    else
        flux << octets;
}

} // namespace

std::ostream& affiche(std::ostream& flux, const std::string& texte) {
    ecritoctets(flux, pourconsole(texte));
    return flux;
}

std::ostream& affiche(std::ostream& flux, const char* texte) {
    return affiche(flux, std::string(texte));
}

// The stream is resolved on every call, so a redirection or its undoing applies from the next
// write on.
std::ostream& Console::flux() { return fluxredirige ? *fluxredirige : std::cout; }

Console& Console::operator<<(const std::string& texte) {
    affiche(flux(), texte);
    return *this;
}
Console& Console::operator<<(const char* texte) {
    affiche(flux(), texte);
    return *this;
}
Console& Console::operator<<(int nombre) {
    // Numbers skip both conversions because their decimal digits are plain ASCII.
    flux() << nombre;
    return *this;
}
Console& Console::operator<<(unsigned nombre) {
    flux() << nombre;
    return *this;
}
Console& Console::operator<<(long nombre) {
    flux() << nombre;
    return *this;
}
Console& Console::operator<<(unsigned long nombre) {
    flux() << nombre;
    return *this;
}
Console& Console::operator<<(char ch) {
    // A lone char skips pourconsole, so a 0xC3 byte is not read as a letter marker. A byte of 128
    // or more is still turned into UTF-8 on a UTF-8 terminal.
    ecritoctets(flux(), std::string(1, ch));
    return *this;
}
void Console::vide() { flux().flush(); }

Console& console() {
    // There is one instance for the process, and it keeps no state of its own.
    static Console c;
    return c;
}

void redirigeconsole(std::ostream* flux) { fluxredirige = flux; }
