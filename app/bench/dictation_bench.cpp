// Bringing a five-minute recording at 48 kHz to the recogniser's 16 kHz, beside copying the same
// samples (the floor any pass over them costs).
#include <benchmark/benchmark.h>

#include "app/src/dictation/transcribe.h"

#include <cmath>

namespace {

std::vector<float> five_minutes() {
  std::vector<float> out(300 * 48000);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = std::sin(static_cast<float>(i) * 0.05f);
  return out;
}

void ResampleTo16k(benchmark::State& state) {
  const std::vector<float> samples = five_minutes();
  for (auto _ : state) benchmark::DoNotOptimize(app::resample_to_16k(samples, 48000));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * samples.size() * 4));
}
BENCHMARK(ResampleTo16k)->Unit(benchmark::kMillisecond);

void CopySamples(benchmark::State& state) {
  const std::vector<float> samples = five_minutes();
  for (auto _ : state) {
    std::vector<float> copy(samples);
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * samples.size() * 4));
}
BENCHMARK(CopySamples)->Unit(benchmark::kMillisecond);

}  // namespace
