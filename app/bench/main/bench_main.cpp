// The application's benchmarks start as the program does: the wiring is handed over and the
// actions are registered by a call before the first benchmark runs.
#include "app/src/wiring/wire_application.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
  app::wire_application();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
