// Markdown while an answer streams: one delta's update of a 50 KB message (the document re-parses
// its tail) beside a whole re-parse of the same text, and beside an update of a text that must be
// parsed whole (it holds a reference definition); highlighting a 2,000-line code block; frames
// of a 5,000-message transcript while a markdown answer streams into its end; and the worst
// shapes of hostile answers: each highlighter's costliest input, a megabyte html block, deep
// nesting and a 2 MB paragraph.
#include "app/bench/support/bench_window.h"
#include "app/src/markdown/highlight.h"
#include "app/src/markdown/markdown_document.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace {

constexpr std::size_t kMessageBytes = 50 * 1024;
constexpr std::string_view kDelta = "streamed tokens ";

// An answer of headings, paragraphs with paths and emphasis, lists, code and tables, ending in a
// paragraph that is still growing.
std::string message(std::string_view extra) {
  std::string text;
  for (int i = 0; text.size() < kMessageBytes; ++i) {
    text += fmt::format(
        "## Step {}\n\nEdit `src/mod{}.rs:{}` so the *parser* keeps **state**; see "
        "https://example.com/doc/{} for details.\n\n",
        i, i, i + 10, i);
    text += fmt::format("- first point {}\n- second point with src/a{}.ts\n\n", i, i);
    if (i % 3 == 0)
      text +=
          fmt::format("```rust\nfn step_{}() -> u32 {{\n    // done\n    {}\n}}\n```\n\n", i, i);
    if (i % 5 == 0) text += "| name | value |\n|---|---|\n| a | 1 |\n| b | 2 |\n\n";
  }
  text += extra;
  text += "The last paragraph is still being written and grows token by token ";
  return text;
}

// The document holding `text`, ready for the next delta.
app::MarkdownDocument document_of(const std::string& text) {
  app::MarkdownDocument d = app::new_markdown_document();
  for (std::size_t n = 4096; n < text.size(); n += 4096)
    app::markdown_set_source(d, std::string_view(text).substr(0, n));
  app::markdown_set_source(d, text);
  return d;
}

void update_with_delta(benchmark::State& state, const std::string& before) {
  const app::MarkdownDocument base = document_of(before);
  const std::string after = before + std::string(kDelta);
  for (auto _ : state) {
    app::MarkdownDocument d = base;
    app::markdown_set_source(d, after);
    benchmark::DoNotOptimize(d.tail_blocks);
  }
  state.counters["stable_bytes"] = static_cast<double>(base.stable_len);
}

void BM_DeltaUpdate_TailReparse(benchmark::State& state) { update_with_delta(state, message("")); }

void BM_DeltaUpdate_ForcedWhole(benchmark::State& state) {
  update_with_delta(state, message("[ref]: https://example.com/ref\n\n"));
}

void BM_WholeReparse(benchmark::State& state) {
  const std::string text = message("") + std::string(kDelta);
  for (auto _ : state) benchmark::DoNotOptimize(app::parse_markdown(text));
}

std::string code_lines(int lines) {
  std::string code;
  for (int i = 0; i < lines; ++i)
    code +=
        fmt::format("    let value_{} = compute(\"item {}\", {}); // step {}\n", i, i, i * 3, i);
  return code;
}

void BM_Highlight2000Lines(benchmark::State& state) {
  const std::string code = code_lines(2000);
  for (auto _ : state) benchmark::DoNotOptimize(app::highlight_code("rust", code));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * code.size()));
}

void BM_Highlight2000LinesByLine(benchmark::State& state) {
  const std::string code = code_lines(2000);
  for (auto _ : state)
    benchmark::DoNotOptimize(app::highlights_by_line(code, app::highlight_code("rust", code)));
}

// ---- the worst shapes a hostile answer can take ----

std::string repeated(std::string_view piece, std::size_t bytes) {
  std::string out;
  out.reserve(bytes + piece.size());
  while (out.size() < bytes) out += piece;
  return out;
}

// Each scanner on a megabyte of the shape that costs it most; the scanners are called directly,
// past the size up to which a block is highlighted.
void BM_HighlightWorstShape(benchmark::State& state, std::string language, std::string piece) {
  const std::string code = repeated(piece, 1 << 20);
  const std::string cap = code.substr(0, app::kMaxHighlightedBytes);
  for (auto _ : state) benchmark::DoNotOptimize(app::highlight_code(language, cap));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * cap.size()));
}
BENCHMARK_CAPTURE(BM_HighlightWorstShape, html_styles, "html", "<style></style>");
BENCHMARK_CAPTURE(BM_HighlightWorstShape, html_open_styles, "html", "<style>");
BENCHMARK_CAPTURE(BM_HighlightWorstShape, markdown_link_openers, "md", "](");
BENCHMARK_CAPTURE(BM_HighlightWorstShape, markdown_fences, "md", "```html\n<a>\n");
BENCHMARK_CAPTURE(BM_HighlightWorstShape, css_blocks, "css", "{a:b;");
BENCHMARK_CAPTURE(BM_HighlightWorstShape, c_calls, "c", "f (\"");

// A megabyte html block inside an answer: parsed (and drawn plain past the cap) in one update.
void BM_ParseMegabyteHtmlBlock(benchmark::State& state) {
  const std::string text = "```html\n" + repeated("<style></style>", 1 << 20) + "\n```\n";
  for (auto _ : state) benchmark::DoNotOptimize(app::parse_markdown(text));
}

void BM_ParseDeepNesting(benchmark::State& state, std::string piece, std::size_t levels) {
  std::string text;
  for (std::size_t i = 0; i < levels; ++i) text += piece;
  text += "deep";
  for (auto _ : state) benchmark::DoNotOptimize(app::parse_markdown(text));
}
BENCHMARK_CAPTURE(BM_ParseDeepNesting, quotes, ">", 2000);
BENCHMARK_CAPTURE(BM_ParseDeepNesting, bullets, "- ", 100000);

// A 2 MB paragraph as it streams: one delta's update of its document.
void BM_DeltaUpdate_LongParagraph(benchmark::State& state) {
  update_with_delta(state, repeated("word ", 2 << 20));
}

// ---- frames while an answer streams into a long transcript ----

struct StreamingWindow : appbench::BenchWindow {
  StreamingWindow() {
    app::Root& r = root();
    for (int i = 0; i < 2500; ++i) {
      app::TranscriptMessage& user = r.model.transcript.emplace_back();
      user.id = fmt::format("msg_u{:05d}", i);
      user.role = "user";
      user.parts.push_back(app::TextPart{"What changed in this step?"});
      app::TranscriptMessage& answer = r.model.transcript.emplace_back();
      answer.id = fmt::format("msg_a{:05d}", i);
      answer.role = "assistant";
      answer.parts.push_back(app::TextPart{
          fmt::format("## Step {}\n\nThe **parser** now keeps `state` in src/mod{}.rs.\n\n"
                      "- one\n- two\n\n```rust\nfn step() -> u32 {{ {} }}\n```\n",
                      i, i, i)});
    }
    r.model.transcript.back().parts[0] = app::TextPart{""};
    r.model.active_session_id = "ses_bench";
    r.model.busy_sessions["ses_bench"] = 1;
    frame();
  }
};

void BM_FrameWhileMarkdownStreams(benchmark::State& state) {
  StreamingWindow w;
  const std::string answer = message("");
  std::string& text = std::get<app::TextPart>(w.root().model.transcript.back().parts[0]).text;
  std::size_t at = 0;
  auto next_delta = [&] {
    const std::size_t n = std::min<std::size_t>(24, answer.size() - at);
    text.append(answer, at, n);
    at = (at + n) % answer.size();
    if (at == 0) text.clear();
  };
  for (int i = 0; i < 20; ++i) {
    next_delta();
    w.frame();
  }
  std::vector<double> frames;
  for (auto _ : state) {
    next_delta();
    frames.push_back(w.frame());
  }
  appbench::report_p95(state, frames);
}

BENCHMARK(BM_DeltaUpdate_TailReparse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeReparse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeltaUpdate_ForcedWhole)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Highlight2000Lines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Highlight2000LinesByLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseMegabyteHtmlBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeltaUpdate_LongParagraph)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameWhileMarkdownStreams)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
