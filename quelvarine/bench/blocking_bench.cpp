// The blocking client on the road a worker takes most: reading a session's messages back. 1,000
// sequential GET /session/{id}/message calls against the stand-in engine on loopback (median per
// call), and the time to turn a 2 MB message list answer into records and a normalised value.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "json/src/writer.h"
#include "quelvarine/src/blocking/answer_conversion.h"
#include "quelvarine/src/blocking/blocking_client.h"
#include "quelvarine/src/gen/api/message.h"
#include "quelvarine/src/server/start_server.h"

namespace {

struct Standin {
  std::filesystem::path home = std::filesystem::temp_directory_path() / "qv-blocking-bench-home";
  std::optional<quelvarine::EngineServer> server;
  std::optional<quelvarine::BlockingClient> client;
  std::string session;
  std::string error;

  Standin() {
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home / "project");
    quelvarine::ServerOptions options;
    options.bin = std::filesystem::path(QV_BUILD_DIR) / "bin" / "quelvarine";
    options.env.emplace_back("QUELVARINE_HOME", (home / "home").string());
    options.env.emplace_back("QUELVARINE_STANDIN_PACE_PERCENT", "10");
    auto started = quelvarine::start_server(options);
    if (!started) {
      error = started.error().to_string();
      return;
    }
    server.emplace(std::move(*started));
    client.emplace(quelvarine::BlockingClient(quelvarine::new_engine_client(server->url(), server->token()))
                       .with_directory((home / "project").string()));
    auto created = client->blocking_create_session(std::string("bench"));
    if (!created) {
      error = created.error().full_text();
      return;
    }
    session = created->id;
    if (auto sent = client->blocking_prompt_async(session, "hello", {}, {}, {}); !sent) error = sent.error().full_text();
    // Wait (at most 10 s) for the answer, so each call reads a user and an assistant message.
    for (int i = 0; i < 500 && error.empty(); ++i) {
      auto read = client->blocking_session_messages(session);
      if (read && read->is_array() && read->as_array().size() >= 2) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (error.empty()) error = "the stand-in engine did not answer the prompt";
  }
  ~Standin() {
    server.reset();
    std::filesystem::remove_all(home);
  }
};

void BM_StandinSessionMessages(benchmark::State& state) {
  Standin standin;
  if (!standin.error.empty()) {
    state.SkipWithError(standin.error.c_str());
    return;
  }
  std::vector<double> micros;
  micros.reserve(1000);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto read = standin.client->blocking_session_messages(standin.session);
    const auto end = std::chrono::steady_clock::now();
    if (!read) state.SkipWithError("request failed");
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  std::sort(micros.begin(), micros.end());
  if (!micros.empty()) state.counters["median_us"] = micros[micros.size() / 2];
}

// A message list answer of about 2 MB, made of the stand-in's own messages repeated.
std::string large_message_list(const json::Value& sample) {
  const auto& items = sample.as_array();
  std::string out = "[";
  std::vector<std::string> texts;
  for (const auto& m : items) texts.push_back(json::write(m));
  for (std::size_t i = 0; out.size() < 2 * 1024 * 1024; ++i) {
    if (out.size() > 1) out += ',';
    out += texts[i % texts.size()];
  }
  out += ']';
  return out;
}

void BM_ReadLargeMessageList(benchmark::State& state) {
  std::string body;
  {
    Standin standin;
    if (!standin.error.empty()) {
      state.SkipWithError(standin.error.c_str());
      return;
    }
    body = large_message_list(*standin.client->blocking_session_messages(standin.session));
  }
  for (auto _ : state) {
    auto records = quelvarine::records::read_text<std::vector<quelvarine::MessageWithParts>>(body);
    if (!records) {
      state.SkipWithError(records.error().to_string().c_str());
      return;
    }
    auto value = quelvarine::response_to_json_value(
        std::expected<std::vector<quelvarine::MessageWithParts>, quelvarine::ClientError>(std::move(*records)));
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
  state.counters["answer_bytes"] = static_cast<double>(body.size());
}

}  // namespace

BENCHMARK(BM_StandinSessionMessages)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadLargeMessageList)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
