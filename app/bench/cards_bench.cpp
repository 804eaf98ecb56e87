// Answering the agent: a "permission.asked" event taken in and the frame that paints its card,
// beside the same event path and frame for a reply that leaves no card; and the model picker's
// filter typed letter by letter over 50 providers of 40 models, beside a blank filter.
#include "app/bench/support/bench_window.h"
#include "app/src/core/cards_state.h"
#include "app/src/core/event_stream_messages.h"
#include "app/src/model/model_picker.h"
#include "json/src/reader.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr const char* kSession = "ses_bench";

// A window on one session that has a short answer in it.
struct CardWindow : appbench::BenchWindow {
  CardWindow() {
    appbench::open_short_exchange(root().model, kSession, "Cards",
                                  "List the project folder, please.",
                                  "I will run `ls -la` in the project folder.");
    for (int i = 0; i < 5; ++i) frame();
  }
  void take(json::Value event) {
    app::message::Event m{std::move(event)};
    app::handle_message(root(), m);
  }
};

std::string asked(int n) {
  return fmt::format(
      R"({{"type":"permission.asked","properties":{{"id":"per_{:06d}","sessionID":"{}",)"
      R"("permission":"bash","patterns":["ls -la"],"metadata":{{"command":"ls -la"}},)"
      R"("always":["ls *"]}}}})",
      n, kSession);
}

std::string replied(int n) {
  return fmt::format(
      R"({{"type":"permission.replied","properties":{{"sessionID":"{}","requestID":"per_{:06d}",)"
      R"("reply":"once"}}}})",
      kSession, n);
}

// Each iteration takes the event, read off the stream beforehand as the intake thread does, and
// draws the frame; the card is answered afterwards, untimed, so every iteration paints a card
// that was not there ("painted" counts the frames whose card took the focus). The baseline takes
// a reply that matches nothing pending: the same event path and a frame without a card.
void PermissionEventToFrame(benchmark::State& state) {
  const bool card = state.range(0) == 1;
  CardWindow w;
  std::vector<double> frames;
  int n = 0;
  for (auto _ : state) {
    json::Value event = *json::parse(card ? asked(n) : replied(1'000'000 + n));
    const auto start = std::chrono::steady_clock::now();
    w.take(std::move(event));
    w.frame();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(ms / 1000);
    frames.push_back(ms);
    if (card && w.root().view.cards->shown_permission_id == fmt::format("per_{:06d}", n))
      state.counters["painted"] += 1;
    if (card) {
      w.take(*json::parse(replied(n)));
      w.frame();
    }
    ++n;
  }
  appbench::report_p95(state, frames);
}
BENCHMARK(PermissionEventToFrame)
    ->ArgName("card")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

std::vector<app::ModelEntry> catalogue(int providers, int models) {
  std::vector<app::ModelEntry> list;
  for (int p = 0; p < providers; ++p)
    for (int m = 0; m < models; ++m)
      list.push_back({.id = fmt::format("provider-{:02d}/model-{:02d}-{}", p, m,
                                        m % 3 == 0 ? "swift" : "large"),
                      .name = fmt::format("Model {} {}", m, m % 3 == 0 ? "Swift" : "Large"),
                      .provider = fmt::format("Provider {:02d}", p)});
  return list;
}

// Every prefix of the query, as the field reports it keystroke by keystroke; the blank filter
// lists every model.
void ModelPickerFilterPerKeystroke(benchmark::State& state) {
  const std::vector<app::ModelEntry> models = catalogue(50, 40);
  constexpr std::string_view kQuery = "Model 12 Swift";
  std::vector<std::string> typed;
  if (state.range(0) == 0)
    typed.emplace_back();
  else
    for (std::size_t n = 1; n <= kQuery.size(); ++n) typed.emplace_back(kQuery.substr(0, n));
  const std::optional<std::string> selected = models[500].id;
  std::size_t rows = 0;
  for (auto _ : state)
    for (const std::string& query : typed) {
      auto list = app::model_picker_rows(models, query, selected);
      rows = list.size();
      benchmark::DoNotOptimize(list);
    }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * typed.size()));
  state.counters["rows_last"] = static_cast<double>(rows);
}
BENCHMARK(ModelPickerFilterPerKeystroke)
    ->ArgName("typed")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
