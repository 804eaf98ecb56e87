// The session searches a person types into, one keystroke at a time: the history overlay's local
// search over 2,000 sessions and the active session's 200-message transcript (the search runs on
// every keystroke, no debounce), and the sidebar's filter over 5,000 sessions. Each case types
// the same query letter by letter; a blank query (the newest 50, or every session listed) runs
// beside it as the baseline.
#include "app/src/model/app_model.h"
#include "app/src/model/history_search.h"
#include "app/src/model/session_bookkeeping.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kWords[] = {"Fix",     "the",     "flaky",  "upload", "test",
                                  "Parser",  "refresh", "config", "keys",   "stream",
                                  "Sidebar", "build",   "cache",  "Räumen", "notes"};
constexpr std::string_view kQuery = "parser refresh";

std::string title(int i) {
  const auto n = static_cast<int>(std::size(kWords));
  return fmt::format("{} {} {} #{}", kWords[i % n], kWords[(i / n) % n], kWords[(i * 7) % n], i);
}

app::AppModel model_with_sessions(int count) {
  app::AppModel model;
  for (int i = 0; i < count; ++i)
    model.sessions.push_back(app::SessionEntry{.id = fmt::format("ses_{:05d}", i),
                                               .title = title(i),
                                               .directory = fmt::format("/work/p{}", i % 6),
                                               .updated = 1.7e12 + i * 1000.0});
  model.active_session_id = model.sessions.front().id;
  for (int i = 0; i < 200; ++i) {
    app::TranscriptMessage message{.id = fmt::format("msg_{:04d}", i),
                                   .role = i % 2 ? "assistant" : "user"};
    message.parts.push_back(app::TextPart{fmt::format(
        "Message {} talks about {} and {} at some length, so that a snippet has text around "
        "it: {} {} {}.",
        i, kWords[i % 15], kWords[(i + 3) % 15], kWords[(i + 5) % 15], kWords[(i + 7) % 15],
        kWords[(i + 9) % 15])});
    model.transcript.push_back(std::move(message));
  }
  model.refresh_session_list();
  return model;
}

// Every prefix of the query, as the field reports it keystroke by keystroke.
std::vector<std::string> keystrokes(bool blank) {
  if (blank) return {""};
  std::vector<std::string> out;
  for (std::size_t n = 1; n <= kQuery.size(); ++n) out.emplace_back(kQuery.substr(0, n));
  return out;
}

void BM_HistorySearchPerKeystroke(benchmark::State& state) {
  const app::AppModel model = model_with_sessions(2000);
  const auto typed = keystrokes(state.range(0) == 1);
  std::size_t hits = 0;
  for (auto _ : state) {
    for (const std::string& query : typed) {
      auto found =
          app::search_history_locally(model.sessions, app::active_transcript_texts(model), query);
      hits += found.size();
      benchmark::DoNotOptimize(found);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(typed.size()));
  state.counters["per_keystroke"] = benchmark::Counter(
      static_cast<double>(state.iterations() * static_cast<std::int64_t>(typed.size())),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HistorySearchPerKeystroke)
    ->ArgName("blank")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond);

void BM_SidebarFilterPerKeystroke(benchmark::State& state) {
  app::AppModel model = model_with_sessions(5000);
  const auto typed = keystrokes(state.range(0) == 1);
  for (auto _ : state) {
    for (const std::string& query : typed) {
      app::set_sidebar_search(model, query);
      benchmark::DoNotOptimize(model.sidebar.visible_ids.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(typed.size()));
  state.counters["per_keystroke"] = benchmark::Counter(
      static_cast<double>(state.iterations() * static_cast<std::int64_t>(typed.size())),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SidebarFilterPerKeystroke)
    ->ArgName("blank")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
