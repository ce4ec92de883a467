#pragma once

// The deepest search the program makes: the depth options, the commands + and
// -, a depth read from a saved game and the benchmark all stop there, and the
// think-time table has one entry for each base depth up to it. It stands
// alone so that the depth control and the defaults can both read it.
inline constexpr int profondeurmax = 8;
