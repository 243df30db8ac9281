// tess_fuzz_seeds <output folder> <repository folder>: writes every target's seed corpus.
#include <cstdio>

#include "Engine/Core/Debug.h"
#include "Fuzz/FuzzSeeds.h"
#include "Fuzz/FuzzTarget.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s <output folder> <repository folder>\n", argv[0]);
    return 2;
  }
  FuzzLogRestart();
  if (!FuzzWriteSeeds(argv[1], argv[2])) {
    fprintf(stderr, "could not write the seeds into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
