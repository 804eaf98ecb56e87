// Reading a session from a generated store:
// - ReadStoredSession: messages per second from 1,000 messages with 10,000 parts, all of them
//   and the newest 50.
// - OpeningRead: the read that shows a long session (5,000 messages, 10,000 parts) before the
//   engine answers: the newest 200 messages (what it opened before) and the newest 50 (what the
//   transcript worker opens now, a first frame's worth). Goal: a few milliseconds, whatever the
//   session's length.
#include "api/src/store/stored_messages.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace {

struct Store {
  std::filesystem::path root;
  Store(int messages, int parts_per_message) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "qv-store-bench-XXXXXX").string();
    root = ::mkdtemp(pattern.data());
    const auto folder = root / "message" / "ses_bench";
    std::filesystem::create_directories(folder);
    for (int m = 0; m < messages; ++m) {
      const std::string id = fmt::format("msg_{:06}", m);
      std::ofstream(folder / (id + ".json")) << fmt::format(
          R"({{"id":"{}","sessionID":"ses_bench","role":"{}","time":{{"created":{}}},"agent":"build","model":{{"providerID":"p","modelID":"m"}}}})",
          id, m % 2 ? "assistant" : "user", 1797885697840 + m);
      const auto parts = root / "part" / id;
      std::filesystem::create_directories(parts);
      for (int p = 0; p < parts_per_message; ++p) {
        const std::string pid = fmt::format("prt_{:06}_{:02}", m, p);
        std::ofstream(parts / (pid + ".json")) << fmt::format(
            R"({{"id":"{}","sessionID":"ses_bench","messageID":"{}","type":"text","text":"{}","time":{{"start":1797885697852}}}})",
            pid, id, std::string(200, 'x'));
      }
    }
  }
  ~Store() { std::filesystem::remove_all(root); }
};

void read_session(benchmark::State& state, const Store& store) {
  const auto limit = state.range(0) > 0 ? std::optional<std::size_t>(state.range(0)) : std::nullopt;
  std::size_t messages = 0;
  for (auto _ : state) {
    auto read = api::read_stored_session_messages(store.root, "ses_bench", limit);
    if (!read) state.SkipWithError("the store could not be read");
    messages += read ? read->messages.size() : 0;
    benchmark::DoNotOptimize(read);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(messages));
}

void BM_ReadStoredSession(benchmark::State& state) {
  static const Store store(1000, 10);
  read_session(state, store);
}
BENCHMARK(BM_ReadStoredSession)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_OpeningRead(benchmark::State& state) {
  static const Store store(5000, 2);
  read_session(state, store);
}
BENCHMARK(BM_OpeningRead)->Arg(200)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
