// The benchmarks' entry point: Google Benchmark's, unless the process is one the process
// benchmarks started to run the program as a player would (ProgramProcessBench).
#include <benchmark/benchmark.h>

#include "Bench/ProgramProcess.h"

int main(int argc, char** argv) {
  if (tess::bench::IsProgramProcess()) return tess::bench::RunProgramProcess();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
