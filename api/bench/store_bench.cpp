// Messages per second read from a generated store of 1,000 messages with 10,000 parts.
#include "api/src/store/stored_messages.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace {

constexpr int kMessages = 1000;
constexpr int kPartsPerMessage = 10;

struct Store {
  std::filesystem::path root;
  Store() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "qv-store-bench-XXXXXX").string();
    root = ::mkdtemp(pattern.data());
    const auto messages = root / "message" / "ses_bench";
    std::filesystem::create_directories(messages);
    for (int m = 0; m < kMessages; ++m) {
      const std::string id = fmt::format("msg_{:06}", m);
      std::ofstream(messages / (id + ".json")) << fmt::format(
          R"({{"id":"{}","sessionID":"ses_bench","role":"{}","time":{{"created":{}}},"agent":"build","model":{{"providerID":"p","modelID":"m"}}}})",
          id, m % 2 ? "assistant" : "user", 1797885697840 + m);
      const auto parts = root / "part" / id;
      std::filesystem::create_directories(parts);
      for (int p = 0; p < kPartsPerMessage; ++p) {
        const std::string pid = fmt::format("prt_{:06}_{:02}", m, p);
        std::ofstream(parts / (pid + ".json")) << fmt::format(
            R"({{"id":"{}","sessionID":"ses_bench","messageID":"{}","type":"text","text":"{}","time":{{"start":1797885697852}}}})",
            pid, id, std::string(200, 'x'));
      }
    }
  }
  ~Store() { std::filesystem::remove_all(root); }
};

void BM_ReadStoredSession(benchmark::State& state) {
  static Store store;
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
BENCHMARK(BM_ReadStoredSession)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
