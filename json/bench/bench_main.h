#pragma once
// The main of the reading benchmarks, so that no case pays for its place in the run (the first
// one used to meet an allocator still handing memory back to the kernel): freed memory stays in
// the process, every case's work is done once before any is timed, and the cases' repetitions
// are interleaved in random order (three of each unless the command line says otherwise,
// reported as their mean, median and spread).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>
#include <vector>

namespace json_bench {

inline int run_benchmarks(int argc, char** argv, void (*warm_up)()) {
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  warm_up();
  // The defaults go first, so that the same flags given on the command line win.
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  std::string repetitions = "--benchmark_repetitions=3";
  std::string aggregates = "--benchmark_report_aggregates_only=true";
  std::vector<char*> args{argv[0], interleave.data(), repetitions.data(), aggregates.data()};
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace json_bench
