#pragma once

// Puts every process-wide object back in one known state, the one a run has
// just after its start-up defaults: no pieces, an empty history, the default
// game state, read from no file, the default weights, piece names and
// think-time table, the starting base depth, both clocks at zero on the real
// wall clock, the rules' re-entry counters, the mate shortening and the node
// count at zero, and the evaluation keeping no weights. The one difference
// from a real start is the generator, which is seeded with 1 rather than from
// rand(), so that what follows replays exactly. The tests, the fuzz targets
// and the benchmark start from here; where the console writes is left to
// them.
void reinitialisetout();
