#pragma once

// The accented letters of the program's texts, in the form the texts hold
// them: each letter is the UTF-8 encoding of the two characters that its own
// two UTF-8 bytes stand for in ISO-8859-15, four bytes in all, the first 0xC3.
// pourconsole turns each group into the one byte the console shows. The texts
// count these four bytes in their lengths.
//
// Macros, so that a letter joins the literals around it into one:
// "Partie sauvegard" E_AIGU "e dans ".
#define A_GRAVE "\xC3\x83\xC2\xA0"       // à (A tilde, no-break space)
#define E_AIGU "\xC3\x83\xC2\xA9"        // é
#define E_GRAVE "\xC3\x83\xC5\xA1"       // è
#define E_CIRCONFLEXE "\xC3\x83\xC2\xAA" // ê
#define U_CIRCONFLEXE "\xC3\x83\xC2\xBB" // û
