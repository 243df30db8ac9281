// The seed corpus of every target, made by the program's own writers: valid records, files
// and messages as the game itself makes them.
#pragma once

// Writes <outDir>/<target>/<seed> for every target, and the kept inputs of mended faults
// (Fuzz/Regressions/<target>/*.hex) as "regression-<name>"; sourceDir is the repository (the
// language file the game ships, the kept inputs). False when a file cannot be written.
bool FuzzWriteSeeds(const char* outDir, const char* sourceDir);
