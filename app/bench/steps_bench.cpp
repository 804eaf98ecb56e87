// Tool steps: cleaning and cutting 50,000 lines of shell output beside cleaning alone,
// collecting the steps of a 10,000-part run beside reading the calls alone, and the frame of a
// transcript of 1,000 steps at rest and while its last command streams output.
#include "app/bench/support/bench_window.h"
#include "app/src/model/output_text.h"
#include "app/src/model/tool_call.h"
#include "app/src/model/transcript.h"
#include "app/src/views/conversation/steps/step_group.h"

#include "json/src/reader.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace {

// Every line carries colour escapes and a CRLF ending, and every hundredth is preceded by a folder
// marker. With 50,000 lines that makes 500 markers and one closing metadata line, 50,501 lines in
// all.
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

// Cleans the same text as CleanOutput, so the difference between the two times is the cost of the
// cut.
void CleanAndCutOutput(benchmark::State& state) {
  const std::string output = shell_output(50000);
  for (auto _ : state) {
    benchmark::DoNotOptimize(app::truncate_output(app::clean_tool_output(output)));
  }
}
BENCHMARK(CleanAndCutOutput)->Unit(benchmark::kMillisecond);

// The entries are pairs of message index and part index into the transcript beside them, so they
// mean nothing without that transcript. As indexes they survive the vectors growing and the struct
// being moved.
struct Run {
  std::vector<app::TranscriptMessage> transcript;
  std::vector<app::StepEntry> entries;
};

// Only whole messages of 100 parts are built: 10,000 gives 100 messages, 250 would give 2 messages
// with 200 parts, and anything under 100 an empty run.
Run tool_run(std::size_t parts) {
  Run run;
  for (std::size_t m = 0; m < parts / 100; ++m) {
    app::TranscriptMessage& message = run.transcript.emplace_back();
    message.id = fmt::format("msg_{:05d}", m);
    message.role = "assistant";
    for (std::size_t p = 0; p < 100; ++p) {
      app::ToolPart part;
      // Of each 100 parts, 34 are "call_tool", whose input names a further tool and its arguments;
      // the 33 "bash" and 33 "question" parts have an empty object.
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

// ---- frames of a transcript of 1,000 tool steps in 200 groups, a few of them open ----

namespace frame {

// The input must be valid JSON, because the parse result is dereferenced unchecked.
app::TranscriptPart step_part(const char* tool, std::string input, std::string output) {
  app::ToolPart part;
  part.tool = tool;
  part.status = "completed";
  part.title = tool;
  part.input = *json::parse(input);
  part.output = std::move(output);
  return part;
}

// Each group adds a user message and an assistant message with five tool steps and a closing text,
// so 200 groups make 400 messages and 1,000 steps. The order of the parts matters: Window opens
// steps by index, where 0 is the command and 2 the edit.
std::vector<app::TranscriptMessage> transcript_of_steps(std::size_t groups) {
  std::vector<app::TranscriptMessage> transcript;
  for (std::size_t g = 0; g < groups; ++g) {
    app::TranscriptMessage& user = transcript.emplace_back();
    user.id = fmt::format("msg_u{:04d}", g);
    user.role = "user";
    user.parts.push_back(app::TextPart{"Next step, please."});
    app::TranscriptMessage& m = transcript.emplace_back();
    m.id = fmt::format("msg_a{:04d}", g);
    m.role = "assistant";
    std::string listing;
    for (int i = 0; i < 40; ++i) listing += fmt::format("src/file_{:03d}.cpp\n", i);
    std::string lines;
    for (int i = 1; i <= 60; ++i) lines += fmt::format("{:05d}| int value_{} = {};\n", i, i, i);
    m.parts.push_back(step_part("bash", R"({"command":"ls -la src | grep cpp"})", listing));
    m.parts.push_back(step_part("read", R"({"filePath":"/work/project/src/main.cpp"})", lines));
    m.parts.push_back(step_part(
        "edit",
        R"({"filePath":"/work/project/src/main.cpp","oldString":"int a = 1;\nint b = 2;\n","newString":"int a = 3;\nint b = 2;\nint c = 4;\n"})",
        "Edit applied."));
    m.parts.push_back(step_part("grep", R"({"pattern":"value_"})", listing));
    m.parts.push_back(step_part(
        "write", R"({"filePath":"/work/project/NOTES.md","content":"# Notes\n- one\n- two\n"})",
        "Wrote."));
    m.parts.push_back(app::TextPart{"Done with this step."});
  }
  return transcript;
}

// The window with the transcript of steps, the last three groups open with their command and
// edit steps.
struct Window : appbench::BenchWindow {
  Window() {
    app::Root& r = root();
    r.model.transcript = transcript_of_steps(200);
    // Tied to the 200 groups above: 197 to 199 are the last three. For 197 the keys are
    // "msg_a0197:g0" for the group, then "msg_a0197:0" and "msg_a0197:2" for its steps.
    for (std::size_t g = 197; g < 200; ++g) {
      const std::string id = fmt::format("msg_a{:04d}", g);
      r.view.expanded_steps[id + ":g0"] = true;
      r.view.expanded_steps[id + ":0"] = true;
      r.view.expanded_steps[id + ":2"] = true;
    }
    // The first drawing of the whole transcript happens here, outside the measured frames.
    frame();
  }
};

void FrameOfStepsAtRest(benchmark::State& state) {
  Window w;
  for (int i = 0; i < 5; ++i) w.frame();
  std::vector<double> frames;
  for (auto _ : state) frames.push_back(w.frame());
  // With 200 samples the counter takes index 190 of the sorted times.
  appbench::report_p95(state, frames);
}
BENCHMARK(FrameOfStepsAtRest)->Unit(benchmark::kMillisecond)->Iterations(200);

void FrameOfStepsWhileTheLastStreams(benchmark::State& state) {
  Window w;
  // The command step of group 199, already opened by the constructor. The reference stays valid
  // because no message or part is added afterwards.
  auto& last = std::get<app::ToolPart>(w.root().model.transcript.back().parts[0]);
  last.status = "running";
  last.output.clear();
  // While running, the step is opened under a separate key with a "live-" prefix.
  w.root().view.expanded_steps["live-msg_a0199:0"] = true;
  for (int i = 0; i < 5; ++i) w.frame();
  std::vector<double> frames;
  std::size_t line = 0;
  for (auto _ : state) {
    // Appended before frame() starts its clock, so the p95 leaves the append out. The output grows
    // by a line per frame, and the fixed 200 iterations end it at 200 lines on every run.
    last.output += fmt::format("\x1b[32mcompiling\x1b[0m src/file_{:05d}.cpp ... ok\n", line++);
    frames.push_back(w.frame());
  }
  appbench::report_p95(state, frames);
}
BENCHMARK(FrameOfStepsWhileTheLastStreams)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace frame

}  // namespace
