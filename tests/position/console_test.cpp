// Console text output: the stored-form conversion, upper-casing and the console
// stream.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "fixtures.h"

namespace {

std::string octets(std::initializer_list<int> codes) {
    std::string s;
    for (int c : codes)
        s.push_back(static_cast<char>(c));
    return s;
}

// The lead byte, two continuation bytes, then the byte that selects the letter.
std::string groupe(int quatrieme) {
    return octets({0xC3, 0x83, 0xC2, quatrieme});
}

// Every known fourth byte gives one byte for the console, and any other fourth byte, 0x00
// included, gives 'X'. So a complete group with an unknown selector is replaced by a single
// placeholder rather than dropped.
TEST(Pourconsole, TableDesLettres) {
    // clang-format off
    const int table[][2] = {
        {0x92, 0x81}, {0xA0, 0x85}, {0xA1, 0x8A}, {0xA2, 0x83}, {0xA3, 0x9C},
        {0xA7, 0x87}, {0xA9, 0x82}, {0xAA, 0x88}, {0xAB, 0x89}, {0xAE, 0x8C},
        {0xAF, 0x8B}, {0xB9, 0x97}, {0xBB, 0x96},
        // outside the table: X
        {0x00, 'X'}, {0x89, 'X'}, {0xB4, 'X'}, {0xA8, 'X'}, {0xFF, 'X'},
    };
    // clang-format on
    for (const auto& t : table)
        EXPECT_EQ(pourconsole(groupe(t[0])), octets({t[1]})) << std::hex << t[0];
    // è is stored with C5 as third byte; only the fourth byte counts.
    EXPECT_EQ(pourconsole(E_GRAVE), octets({0x8A}));
}

// A group cut off after one or two bytes vanishes, but one cut after three bytes gives 'X'. A lead
// byte met inside a group ends that group as 'X' and starts a new one, which is how
// "\xC3\xC3\x83\xC2\xA9" becomes "X\x82". Lone high bytes and the zero byte are dropped.
TEST(Pourconsole, TextesEntiers) {
    struct {
        const char* quoi;
        std::string entree;
        std::string sortie;
    } cas[] = {
        {"vide", "", ""},
        {"ascii et sauts de ligne", "Tour 12 :\n\tE2 E4\n", "Tour 12 :\n\tE2 E4\n"},
        {"repetition", "Nul par r" E_AIGU "p" E_AIGU "tition", "Nul par r\x82p\x82tition"},
        {"a accent grave", "pion " A_GRAVE " dame ", "pion \x85 dame "},
        {"tilde a comme la livre", "\xC3\x83\xC2\xA3", "\x9C"},
        {"lettre ecrite en UTF-8 simple", "x\xC3\xA9yz", "xXyz"},
        {"fin sur l'octet de tete", "ab\xC3", "ab"},
        {"fin sur tete plus un", "ab\xC3\x83", "ab"},
        {"fin sur tete plus deux", "ab\xC3\x83\xC2", "abX"},
        {"tete dans un groupe", "\xC3\xC3\x83\xC2\xA9", "X\x82"},
        {"quatrieme octet ascii",
         "\xC3"
         "abc",
         "Xabc"},
        {"octets hauts isoles",
         "a\x80\xA9\xFF"
         "b",
         "ab"},
        {"octet nul", std::string("a\0b", 3), "ab"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(pourconsole(c.entree), c.sortie) << c.quoi;
    // Worked size: "Nul par r", "p" and "tition" are 16 ASCII bytes, and each of the two stored
    // letters takes 4 bytes, so the input has 16 + 8 = 24 bytes.
    EXPECT_EQ(std::string("Nul par r" E_AIGU "p" E_AIGU "tition").size(), 24u);
    // Each stored letter shrinks to one byte, so the output has 16 + 2 = 18 bytes.
    EXPECT_EQ(pourconsole("Nul par r" E_AIGU "p" E_AIGU "tition").size(), 18u);
}

// Byte 0 is left out of the range because the whole-text cases show it is dropped; every other
// ASCII byte must come back unchanged.
TEST(Pourconsole, ToutAsciiPasseTelQuel) {
    std::string ascii;
    for (int c = 1; c < 128; ++c)
        ascii.push_back(static_cast<char>(c));
    EXPECT_EQ(pourconsole(ascii), ascii);
}

// 0xC3 is skipped because it opens a group, which gives 'X' or a letter instead of vanishing.
// Every other high byte placed between two ASCII letters must disappear and leave just "ab".
TEST(Pourconsole, OctetsHautsSaufTeteDisparaissent) {
    for (int c = 128; c < 256; ++c) {
        if (c == 0xC3)
            continue;
        EXPECT_EQ(pourconsole(octets({'a', c, 'b'})), "ab") << c;
    }
}

// The expected values shift '_' (0x5F) through 'z' down by 32, so '_' becomes '?' and '`' becomes
// '@'. The '^' just below that range, the '{' just above it, other ASCII and bytes with the top
// bit set all stay as they are.
TEST(Majuscule, Table) {
    const int cas[][2] = {
        {'a', 'A'},   {'m', 'M'},   {'z', 'Z'},   {'_', '?'},   {'`', '@'}, {'A', 'A'},
        {'Z', 'Z'},   {'^', '^'},   {'{', '{'},   {'~', '~'},   {'+', '+'}, {'1', '1'},
        {0x7F, 0x7F}, {0xE9, 0xE9}, {0x80, 0x80}, {0xFF, 0xFF},
    };
    for (const auto& c : cas)
        EXPECT_EQ(majuscule(static_cast<char>(c[0])), static_cast<char>(c[1])) << c[0];
}

// Both the std::string call and the C-string call convert the text and hand back the very stream
// they wrote to, so output can be chained.
TEST(Affiche, ConvertitEtRendLeFlux) {
    std::ostringstream flux;
    EXPECT_EQ(&affiche(flux, std::string("r" E_AIGU "p")), &flux);
    EXPECT_EQ(&affiche(flux, "ons" E_AIGU), &flux);
    EXPECT_EQ(flux.str(), "r\x82pons\x82");
}

// Each test points the console at its own string stream and puts standard output back afterwards.
// lu calls vide before reading because console output is only seen in the stream once flushed.
class ConsoleRedirigee : public ::testing::Test {
protected:
    std::ostringstream flux;
    void SetUp() override { redirigeconsole(&flux); }
    void TearDown() override { redirigeconsole(nullptr); }
    std::string lu() {
        console().vide();
        return flux.str();
    }
};

// Text goes through the stored-form conversion, while numbers are formatted as usual with no
// conversion step.
TEST_F(ConsoleRedirigee, TexteConvertiNombresDirects) {
    console() << "Tour " << 5;
    EXPECT_EQ(lu(), "Tour 5");
}

// Covers the int, unsigned, long and unsigned long insertions, including a long value that does
// not fit in 32 bits.
TEST_F(ConsoleRedirigee, ToutesLesSortes) {
    const std::string s = "Nul par r" E_AIGU "p" E_AIGU "tition";
    console() << s << "\n"
              << -12 << " " << 7u << " " << 123456789012L << " " << 4000000000UL << "\n";
    EXPECT_EQ(lu(), "Nul par r\x82p\x82tition\n-12 7 123456789012 4000000000\n");
}

TEST_F(ConsoleRedirigee, UnCaractereSeulPasseTelQuel) {
    // The board listing writes one character on its own; it is not converted.
    console() << 'P' << '\xC3' << ' ';
    // Inside a string the lone 0xC3 would turn into 'X' or vanish; as a single char it reaches the
    // stream unchanged.
    EXPECT_EQ(lu(), "P\xC3 ");
}

TEST_F(ConsoleRedirigee, VersUnFluxLesOctetsRestentEnPage850) {
    // Only a UTF-8 terminal sees the letters translated; a stream gets the bytes.
    console() << "r" E_AIGU "p" A_GRAVE;
    EXPECT_EQ(lu(), "r\x82p\x85");
}

// Text flushed before redirecting stays in the first stream, and later text goes only to the new
// one. Each vide comes before the switch so nothing buffered crosses over.
TEST_F(ConsoleRedirigee, LaRedirectionSuitLeDernierFlux) {
    std::ostringstream autre;
    console() << "un";
    console().vide();
    redirigeconsole(&autre);
    console() << "deux";
    console().vide();
    EXPECT_EQ(flux.str(), "un");
    EXPECT_EQ(autre.str(), "deux");
    redirigeconsole(&flux);
}

// Each single code page byte becomes its two-byte UTF-8 form. The extra rows show the mapping
// covers more than the bytes pourconsole produces.
TEST(Cp850versutf8, LettresDuProgramme) {
    struct {
        int octet;
        const char* utf8;
    } cas[] = {
        // clang-format off
        {0x81, "\xC3\xBC"}, {0x85, "\xC3\xA0"}, {0x8A, "\xC3\xA8"}, {0x83, "\xC3\xA2"},
        {0x9C, "\xC2\xA3"}, {0x87, "\xC3\xA7"}, {0x82, "\xC3\xA9"}, {0x88, "\xC3\xAA"},
        {0x89, "\xC3\xAB"}, {0x8C, "\xC3\xAE"}, {0x8B, "\xC3\xAF"}, {0x97, "\xC3\xB9"},
        {0x96, "\xC3\xBB"},
        // a few more letters of the code page
        {0x80, "\xC3\x87"}, {0x90, "\xC3\x89"}, {0x93, "\xC3\xB4"},
        // clang-format on
    };
    for (const auto& c : cas)
        EXPECT_EQ(cp850versutf8(octets({c.octet})), c.utf8) << c.octet;
}

// Chaining pourconsole and then cp850versutf8 turns stored text into ordinary UTF-8 with the ASCII
// left intact.
TEST(Cp850versutf8, AsciiInchangeEtTexteMelange) {
    EXPECT_EQ(cp850versutf8(""), "");
    EXPECT_EQ(cp850versutf8("Tour 5\n"), "Tour 5\n");
    EXPECT_EQ(cp850versutf8(pourconsole("Nul par r" E_AIGU "p" E_AIGU "tition")),
              "Nul par r\xC3\xA9p\xC3\xA9tition");
}

} // namespace
