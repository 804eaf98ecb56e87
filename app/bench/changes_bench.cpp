// The changes pane's costs: the line diff at its table bound and on a large file with a few
// changes, beside two equal texts; a long session's diff of files edited many times; a pane frame
// of 20 files of 600 rows at rest and while a comment is typed, beside a frame of a transcript
// showing as many rows at rest and while a prompt is typed; a frame of 10,000 changed files
// scrolled by the wheel beside one of the 20 files scrolled alike; the status read of a
// 10,000-file repository beside `git status --porcelain` alone in the same run; and the memory a
// read of 40 changed files of 15 MB takes, beside a read of one of them.
#include "app/bench/support/bench_window.h"
#include "app/bench/support/peer_rounds.h"
#include "app/src/core/changes_state.h"
#include "app/src/model/line_diff.h"
#include "app/src/model/session_changes.h"
#include "app/src/views/changes/changes_actions.h"
#include "app/src/widgets/text_field/text_field.h"
#include "app/src/work/changes_workers.h"
#include "app/src/work/git_commands.h"
#include "app/src/work/git_file_texts.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string lines(int count, int every_changed = 0, const char* mark = "x") {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += (every_changed && i % every_changed == every_changed / 2 ? std::string(mark)
                                                                     : fmt::format("line {}", i)) +
            "\n";
  return text;
}

// 2,000 × 2,000 middle lines: the table holds 4,000,000 cells, its bound.
void BM_DiffLines_AtTheTableBound(benchmark::State& state) {
  std::string old_text, new_text;
  for (int i = 0; i < 2000; ++i) old_text += fmt::format("old {}\n", i);
  for (int i = 0; i < 2000; ++i) new_text += fmt::format("{} {}\n", i % 3 ? "old" : "new", i);
  for (auto _ : state) benchmark::DoNotOptimize(app::diff_lines(old_text, new_text));
}
BENCHMARK(BM_DiffLines_AtTheTableBound)->Unit(benchmark::kMillisecond);

void BM_DiffLines_TwentyThousandLinesTenChanges(benchmark::State& state) {
  const std::string old_text = lines(20000), new_text = lines(20000, 2000);
  for (auto _ : state) benchmark::DoNotOptimize(app::diff_lines(old_text, new_text));
}
BENCHMARK(BM_DiffLines_TwentyThousandLinesTenChanges)->Unit(benchmark::kMillisecond);

void BM_DiffLines_TwentyThousandEqualLines(benchmark::State& state) {
  const std::string text = lines(20000);
  for (auto _ : state) benchmark::DoNotOptimize(app::diff_lines(text, text));
}
BENCHMARK(BM_DiffLines_TwentyThousandEqualLines)->Unit(benchmark::kMillisecond);

// A long session's diff: four files, each changed 1,000 times by a small edit; the time grows
// with the edits, not with the edits times the lines joined before them.
void BM_SessionDiff_FourFilesEditedAThousandTimes(benchmark::State& state) {
  std::vector<app::FileTexts> records;
  for (int i = 0; i < 4000; ++i)
    records.push_back({.file = fmt::format("src/file_{}.cpp", i % 4),
                       .before = lines(3, 2, "old"),
                       .after = lines(3, 2, "new")});
  for (auto _ : state) benchmark::DoNotOptimize(app::file_changes_from_session_diff(records, ""));
}
BENCHMARK(BM_SessionDiff_FourFilesEditedAThousandTimes)->Unit(benchmark::kMillisecond);

// A window showing the changes pane with 20 files whose diffs hold 600 rows each, or as many
// files of as many lines as asked for.
struct PaneWindow : appbench::BenchWindow {
  explicit PaneWindow(int files = 20, int lines_each = 600) {
    app::AppModel& m = root().model;
    appbench::open_short_exchange(m, "ses_bench", "Changes", "Edit the files.", "Done.");
    std::vector<app::FileTexts> records;
    for (int f = 0; f < files; ++f)
      records.push_back({.file = fmt::format("src/file_{}.cpp", f),
                         .before = lines(lines_each, 4, "old"),
                         .after = lines(lines_each, 4, "new")});
    m.session_diffs["ses_bench"] = app::file_changes_from_session_diff(std::move(records), "");
    m.rebuild_active_session_view();
    m.panes.right = "diff";
    m.git = app::GitStatus{.branch = "main", .dirty = true, .ahead = 2};
    for (int i = 0; i < 5; ++i) frame();
  }
};

// Frames of the window as it is, or each after a key typed into the field that has the focus.
void time_frames(benchmark::State& state, appbench::BenchWindow& w, bool typing) {
  std::vector<double> frames;
  for (auto _ : state) {
    if (typing) w.window().type_text("a");
    frames.push_back(w.frame());
  }
  appbench::report_p95(state, frames);
}

void BM_ChangesPaneFrame_AtRest(benchmark::State& state) {
  PaneWindow w;
  time_frames(state, w, false);
}
BENCHMARK(BM_ChangesPaneFrame_AtRest)->Unit(benchmark::kMillisecond);

void BM_ChangesPaneFrame_TypingAComment(benchmark::State& state) {
  PaneWindow w;
  auto root = ui::root_view<app::Root>(w.window().window());
  (void)root->update(w.app(), [&](app::Root& r, ui::Context<app::Root>& cx) {
    app::start_review_comment(r, "src/file_0.cpp", 2, false, w.window().window(), cx);
  });
  w.frame();  // the editor is drawn, and holds the keys, before a person types into it
  time_frames(state, w, true);
  const auto comment = app::review_comment_field(w.root(), w.app());
  if (!comment || app::text_field_text(*comment, w.app()).empty())
    state.SkipWithError("the keys did not reach the comment");
}
BENCHMARK(BM_ChangesPaneFrame_TypingAComment)->Unit(benchmark::kMillisecond);

// The peer of the pane's frames: the same window showing a long session's transcript, with no
// side pane, about as many rows of text in view as the pane shows of its diff (each answer a few
// one-line paragraphs), at rest and while a prompt is typed into the composer.
struct TranscriptWindow : appbench::BenchWindow {
  TranscriptWindow() {
    app::AppModel& m = root().model;
    appbench::open_short_exchange(m, "ses_bench", "Transcript", "Start.", "Started.");
    for (int i = 0; i < 300; ++i) {
      m.transcript.push_back(app::TranscriptMessage{
          fmt::format("msg_u{:04d}", i), "user", {app::TextPart{"And the next file?"}}, {}, 0});
      std::string answer;
      for (int k = 0; k < 4; ++k)
        answer += fmt::format("Line {} of answer {}: the next file reads the same.\n\n", k, i);
      m.transcript.push_back(app::TranscriptMessage{
          fmt::format("msg_a{:04d}", i), "assistant", {app::TextPart{answer}}, {}, 0});
    }
    for (int i = 0; i < 5; ++i) frame();
  }
};

void BM_TranscriptFrame_AtRest(benchmark::State& state) {
  TranscriptWindow w;
  time_frames(state, w, false);
}
BENCHMARK(BM_TranscriptFrame_AtRest)->Unit(benchmark::kMillisecond);

void BM_TranscriptFrame_TypingAPrompt(benchmark::State& state) {
  TranscriptWindow w;
  if (!w.window().click("composer")) return state.SkipWithError("no composer in the window");
  time_frames(state, w, true);
  if (w.root().model.composer.text.empty())
    state.SkipWithError("the keys did not reach the composer");
}
BENCHMARK(BM_TranscriptFrame_TypingAPrompt)->Unit(benchmark::kMillisecond);

// The pane and its peer side by side in one run: in each round a few frames of each window, the
// one first in one round going second in the next, so that a change of the machine's load
// falls on both; the median of the rounds' ratios and each window's median frame.
void pane_against_transcript(benchmark::State& state, bool typing) {
  PaneWindow pane;
  TranscriptWindow transcript;
  if (typing) {
    auto root = ui::root_view<app::Root>(pane.window().window());
    (void)root->update(pane.app(), [&](app::Root& r, ui::Context<app::Root>& cx) {
      app::start_review_comment(r, "src/file_0.cpp", 2, false, pane.window().window(), cx);
    });
    pane.frame();
    if (!transcript.window().click("composer")) return state.SkipWithError("no composer");
  }
  constexpr int kFramesARound = 4;
  auto frames = [&](appbench::BenchWindow& w) {
    double ms = 0;
    for (int i = 0; i < kFramesARound; ++i) {
      const auto start = std::chrono::steady_clock::now();
      if (typing) w.window().type_text("a");
      w.frame();
      ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
    }
    return ms / kFramesARound;
  };
  appbench::PeerRounds rounds;
  bool pane_first = true;
  for (auto _ : state) {
    double a = 0, b = 0;
    if (pane_first) {
      a = frames(pane);
      b = frames(transcript);
    } else {
      b = frames(transcript);
      a = frames(pane);
    }
    pane_first = !pane_first;
    rounds.add(a, b);
  }
  rounds.report(state, "pane");
  if (typing) {
    const auto comment = app::review_comment_field(pane.root(), pane.app());
    if (!comment || app::text_field_text(*comment, pane.app()).empty())
      state.SkipWithError("the keys did not reach the comment");
    if (transcript.root().model.composer.text.empty())
      state.SkipWithError("the keys did not reach the composer");
  }
}

// Goal: the pane's frame within 2× of its peer's, at rest and while typing.
void ChangesPaneAgainstTranscript_AtRest(benchmark::State& state) {
  pane_against_transcript(state, false);
}
BENCHMARK(ChangesPaneAgainstTranscript_AtRest)->Unit(benchmark::kMillisecond)->Iterations(200);

void ChangesPaneAgainstTranscript_Typing(benchmark::State& state) {
  pane_against_transcript(state, true);
}
BENCHMARK(ChangesPaneAgainstTranscript_Typing)->Unit(benchmark::kMillisecond)->Iterations(100);

// Goal: a frame of the 10,000 files under the wheel within 1.5× of the 20 files' under it: the
// file list lays out the rows in view, as the files' sections do.
void ChangesPaneTenThousandFilesAgainstTwenty_Scrolling(benchmark::State& state) {
  PaneWindow many(10000, 8);
  PaneWindow twenty;
  // Down a notch a frame, and back up after every 40, so that both stay within the file list.
  auto frames = [](appbench::BenchWindow& w, int& turned) {
    constexpr int kFramesARound = 4;
    double ms = 0;
    for (int i = 0; i < kFramesARound; ++i, ++turned) {
      const auto start = std::chrono::steady_clock::now();
      (void)w.window().wheel("diff-scroll", turned % 80 < 40 ? -1.f : 1.f);
      w.frame();
      ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
    }
    return ms / kFramesARound;
  };
  appbench::PeerRounds rounds;
  int many_turned = 0, twenty_turned = 0;
  bool many_first = true;
  for (auto _ : state) {
    double a = 0, b = 0;
    if (many_first) {
      a = frames(many, many_turned);
      b = frames(twenty, twenty_turned);
    } else {
      b = frames(twenty, twenty_turned);
      a = frames(many, many_turned);
    }
    many_first = !many_first;
    rounds.add(a, b);
  }
  rounds.report(state, "ten_thousand_files");
  if (!many.window().bounds("diff-scroll")) state.SkipWithError("the pane is not drawn");
}
BENCHMARK(ChangesPaneTenThousandFilesAgainstTwenty_Scrolling)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);

// A folder removed with everything in it when the run ends.
struct RunFolder {
  std::filesystem::path path;
  ~RunFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// A repository of 10,000 committed files, one of them changed, made once for the run.
const std::filesystem::path& big_repository() {
  static const RunFolder folder{[] {
    std::string pattern = (std::filesystem::temp_directory_path() / "qv-bench-git-XXXXXX").string();
    std::filesystem::path root = ::mkdtemp(pattern.data());
    for (int d = 0; d < 100; ++d) {
      std::filesystem::create_directories(root / fmt::format("d{}", d));
      for (int f = 0; f < 100; ++f)
        std::ofstream(root / fmt::format("d{}/f{}.txt", d, f)) << d << " " << f << "\n";
    }
    (void)std::system(fmt::format("cd '{}' && git init -q -b main && git add -A && git -c "
                                  "user.name=b -c user.email=b@b commit -q -m init && echo x >> "
                                  "d0/f0.txt",
                                  root.string())
                          .c_str());
    return root;
  }()};
  return folder.path;
}

void BM_GitStatusRead_TenThousandFiles(benchmark::State& state) {
  const auto& folder = big_repository();
  for (auto _ : state)
    benchmark::DoNotOptimize(app::git_commit_and_push(folder, app::git_action::Status{}));
}
BENCHMARK(BM_GitStatusRead_TenThousandFiles)->Unit(benchmark::kMillisecond);

void BM_GitStatusPorcelainAlone_TenThousandFiles(benchmark::State& state) {
  const auto& folder = big_repository();
  for (auto _ : state) benchmark::DoNotOptimize(app::run_git(folder, {"status", "--porcelain"}));
}
BENCHMARK(BM_GitStatusPorcelainAlone_TenThousandFiles)->Unit(benchmark::kMillisecond);

// The process's peak resident memory since the last reset, in bytes, from /proc.
std::uint64_t peak_resident_bytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmHWM:")) return std::stoull(line.substr(6)) * 1024;
  return 0;
}
void reset_peak_resident() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A repository of 40 committed text files of 15 MB, each rewritten whole in the working tree,
// made once for the run.
const std::filesystem::path& rewritten_repository() {
  static const RunFolder folder{[] {
    std::string pattern = (std::filesystem::temp_directory_path() / "qv-bench-big-XXXXXX").string();
    std::filesystem::path root = ::mkdtemp(pattern.data());
    auto text = [](int file, const char* word) {
      std::string t;
      for (int i = 0; t.size() < (15 << 20); ++i)
        t += fmt::format("{} {} of file {}: the text runs on to the end.\n", word, i, file);
      return t;
    };
    for (int f = 0; f < 40; ++f) std::ofstream(root / fmt::format("f{}.txt", f)) << text(f, "line");
    (void)std::system(fmt::format("cd '{}' && git init -q -b main && git add -A && git -c "
                                  "user.name=b -c user.email=b@b commit -q -m init",
                                  root.string())
                          .c_str());
    for (int f = 0; f < 40; ++f) std::ofstream(root / fmt::format("f{}.txt", f)) << text(f, "LINE");
    return root;
  }()};
  return folder.path;
}

// A read of the session's changes as the worker makes it: the files' texts from git, then their
// line diffs. Its peak memory above what the process held before, and what its files hold.
void read_changes(benchmark::State& state, int files) {
  const auto& folder = rewritten_repository();
  std::vector<app::FileTexts> records;
  for (int f = 0; f < files; ++f) records.push_back({.file = fmt::format("f{}.txt", f)});
  double peak = 0, held = 0, shown = 0;
  for (auto _ : state) {
    state.PauseTiming();
    reset_peak_resident();
    const std::uint64_t before = peak_resident_bytes();
    state.ResumeTiming();
    auto diff = app::file_changes_from_session_diff(
        app::with_git_texts(records, folder, app::kAnchoredFileLimit), folder.string());
    state.PauseTiming();
    peak = std::max(peak, double(peak_resident_bytes() - before));
    held = shown = 0;
    for (const app::DiffFileEntry& f : diff) {
      shown += !f.past_budget;
      for (const app::DiffLine& row : *f.lines) held += sizeof(row) + row.text.capacity();
    }
    state.ResumeTiming();
  }
  state.counters["peak_MB"] = peak / (1 << 20);
  state.counters["held_MB"] = held / (1 << 20);
  state.counters["files_shown"] = shown;
}

// Goal: 40 files take no more at their peak than about one of them, with the budget's 128 MB: the
// rest are listed unread.
void BM_ReadChanges_FortyFilesOf15MB(benchmark::State& state) { read_changes(state, 40); }
BENCHMARK(BM_ReadChanges_FortyFilesOf15MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadChanges_OneFileOf15MB(benchmark::State& state) { read_changes(state, 1); }
BENCHMARK(BM_ReadChanges_OneFileOf15MB)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
