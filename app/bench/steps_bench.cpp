// Tool steps: cleaning and cutting 50,000 lines of shell output beside cleaning alone, and
// collecting the steps of a 10,000-part run beside reading the calls alone.
#include "app/src/model/transcript.h"
#include "app/src/views/conversation/steps/output_text.h"
#include "app/src/views/conversation/steps/step_group.h"
#include "app/src/views/conversation/steps/tool_call.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

namespace {

std::string shell_output(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    if (i % 100 == 0) text += "[cwd in /work/project]\n";
    text += fmt::format("\x1b[32mcompiling\x1b[0m src/file_{:05d}.cpp ... ok\r\n", i);
  }
  text += "<bash_metadata>exit 0</bash_metadata>\n";
  return text;
}

void CleanOutput(benchmark::State& state) {
  const std::string output = shell_output(50000);
  for (auto _ : state) benchmark::DoNotOptimize(app::clean_tool_output(output));
}
BENCHMARK(CleanOutput)->Unit(benchmark::kMillisecond);

void CleanAndCutOutput(benchmark::State& state) {
  const std::string output = shell_output(50000);
  for (auto _ : state) {
    benchmark::DoNotOptimize(app::truncate_output(app::clean_tool_output(output)));
  }
}
BENCHMARK(CleanAndCutOutput)->Unit(benchmark::kMillisecond);

struct Run {
  std::vector<app::TranscriptMessage> transcript;
  std::vector<app::StepEntry> entries;
};

Run tool_run(std::size_t parts) {
  Run run;
  for (std::size_t m = 0; m < parts / 100; ++m) {
    app::TranscriptMessage& message = run.transcript.emplace_back();
    message.id = fmt::format("msg_{:05d}", m);
    message.role = "assistant";
    for (std::size_t p = 0; p < 100; ++p) {
      app::ToolPart part;
      part.tool = p % 3 == 0 ? "call_tool" : p % 3 == 1 ? "bash" : "question";
      part.status = "completed";
      part.input = p % 3 == 0 ? json::Value(json::Object::from_distinct(
                                    {{"name", "read"}, {"arguments", json::Value::object()}}))
                              : json::Value::object();
      message.parts.emplace_back(std::move(part));
      run.entries.emplace_back(m, p);
    }
  }
  return run;
}

void ReadCalls(benchmark::State& state) {
  const Run run = tool_run(10000);
  for (auto _ : state) {
    std::size_t calls = 0;
    for (const auto& [m, p] : run.entries) {
      calls += app::effective_tool_call(run.transcript[m].parts[p]).has_value() ? 1 : 0;
    }
    benchmark::DoNotOptimize(calls);
  }
}
BENCHMARK(ReadCalls)->Unit(benchmark::kMicrosecond);

void CollectSteps(benchmark::State& state) {
  const Run run = tool_run(10000);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        app::collect_group_steps(run.entries, run.transcript, app::StepEntry{0, 0}));
  }
}
BENCHMARK(CollectSteps)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
