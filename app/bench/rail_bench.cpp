// The rail's context figures, which every frame recomputes over the transcript since the last
// compaction: a 5,000-message session against one of 50 messages, and a session whose last
// compaction leaves only its last 50 messages to count.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "app/src/model/rail_context.h"
#include "json/src/value.h"

namespace {

std::vector<app::TranscriptMessage> session(std::size_t messages, bool compacted_near_end) {
  std::vector<app::TranscriptMessage> out;
  for (std::size_t i = 0; i < messages; ++i) {
    app::TranscriptMessage m{.id = fmt::format("m{}", i), .role = i % 2 ? "assistant" : "user"};
    m.parts.emplace_back(app::TextPart{std::string(400, 'x')});
    if (i % 2) {
      app::ToolPart tool{.tool = "write", .status = "completed", .output = std::string(2000, 'o')};
      json::Object input;
      input.set("path", json::Value(fmt::format("src/file_{}.cpp", i)));
      // A write carries the file it writes: most of a long session's characters are such inputs.
      input.set("content", json::Value(std::string(2000, 'c')));
      tool.input = json::Value(std::move(input));
      m.parts.emplace_back(std::move(tool));
    }
    if (compacted_near_end && i + 50 == messages)
      m.parts.emplace_back(app::OtherPart{"compaction"});
    out.push_back(std::move(m));
  }
  return out;
}

void ContextFigures(benchmark::State& state) {
  const auto transcript = session(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
  const app::CompactionSetting setting = app::compaction::Tokens{150000};
  for (auto _ : state)
    benchmark::DoNotOptimize(app::context_figures({120000, 200000, 0}, transcript, setting));
}
BENCHMARK(ContextFigures)->Args({50, 0})->Args({5000, 0})->Args({5000, 1});

// The rail draws the figures every frame: what each message adds is kept between frames.
void ContextFiguresKept(benchmark::State& state) {
  const auto transcript = session(static_cast<std::size_t>(state.range(0)), false);
  const app::CompactionSetting setting = app::compaction::Tokens{150000};
  app::TranscriptEstimateCache kept;
  for (auto _ : state)
    benchmark::DoNotOptimize(app::context_figures({120000, 200000, 0}, transcript, setting, &kept));
}
BENCHMARK(ContextFiguresKept)->Arg(50)->Arg(5000);

}  // namespace
