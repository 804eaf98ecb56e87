// Latency of one engine request over loopback, connection reused: 1,000 sequential calls against
// a local HTTP server; the median of the single calls is reported beside the mean. And what the
// look at a new connection's far end costs (who holds the listener it reached): a request on a
// new connection with and without it, in turns, their medians and their ratio.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "platform/src/listener_holder.h"
#include "quelvarine/src/client/engine_client.h"
#include "quelvarine/src/client/operations.h"
#include "quelvarine/src/client/session_operations.h"
#include "quelvarine/src/gen/api/health.h"
#include "quelvarine/src/gen/api/session.h"
#include "quelvarine/src/server/start_server.h"
#include "quelvarine/tests/data/client/fake_engine.h"

namespace {

constexpr const char* kSession =
    R"({"id":"ses_1","projectID":"p","directory":"/w","title":"A session","version":"1",)"
    R"("time":{"created":1700000000000,"updated":1700000000001},"permissionMode":"default"})";

template <class Call>
void time_calls(benchmark::State& state, const quelvarine::EngineClient& client, Call call) {
  std::vector<double> micros;
  micros.reserve(1000);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const bool ok = call(client);
    const auto end = std::chrono::steady_clock::now();
    if (!ok) state.SkipWithError("request failed");
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  std::sort(micros.begin(), micros.end());
  if (!micros.empty()) state.counters["median_us"] = micros[micros.size() / 2];
}

template <class Call>
void run_calls(benchmark::State& state, const char* answer, Call call) {
  qvtest::FakeEngine engine;
  engine.answer(200, answer);
  time_calls(state,
             quelvarine::client_with_directory(
                 quelvarine::new_engine_client(engine.base_url(), "tok"), "/w"),
             call);
}

void BM_BooleanRequest(benchmark::State& state) {
  run_calls(state, "true",
            [](const auto& c) { return quelvarine::session_abort(c, "ses_1").has_value(); });
}

void BM_SessionRequest(benchmark::State& state) {
  run_calls(state, kSession,
            [](const auto& c) { return quelvarine::session_get(c, "ses_1").has_value(); });
}

// The stand-in engine built beside the benchmark: a real route table and JSON writer behind the
// socket.
void BM_StandinHealth(benchmark::State& state) {
  quelvarine::ServerOptions options;
  options.bin = std::filesystem::path(QV_BUILD_DIR) / "bin" / "quelvarine";
  const auto home = std::filesystem::temp_directory_path() / "qv-client-bench-home";
  options.env.emplace_back("QUELVARINE_HOME", home.string());
  auto server = quelvarine::start_server(options);
  if (!server) {
    state.SkipWithError(server.error().to_string().c_str());
    return;
  }
  time_calls(state, quelvarine::new_engine_client(server->url(), server->token()),
             [](const auto& c) { return quelvarine::global_health(c).has_value(); });
  std::filesystem::remove_all(home);
}

double median(std::vector<double>& values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// Each call makes a client of its own, so that each request goes out on a new connection. The
// engine here is this process, which holds the fake engine's listener.
void BM_NewConnectionWithAndWithoutTheFarEndLookedAt(benchmark::State& state) {
  qvtest::FakeEngine engine;
  engine.answer(200, "true");
  const quelvarine::EngineRuns looked_at = [](const quelvarine::PeerAddress* made) {
    if (made == nullptr) return quelvarine::PeerVerdict::Engine;
    return platform::listener_holder(made->address, made->port, ::getpid()) ==
                   platform::ListenerHolder::Tree
               ? quelvarine::PeerVerdict::Engine
               : quelvarine::PeerVerdict::OtherProgram;
  };
  std::vector<double> plain, checked;
  const auto time_one = [&](const quelvarine::EngineRuns& runs, std::vector<double>& into) {
    const auto client = quelvarine::client_with_directory(
        quelvarine::new_engine_client(engine.base_url(), "tok", {}, runs), "/w");
    const auto start = std::chrono::steady_clock::now();
    const bool ok = quelvarine::session_abort(client, "ses_1").has_value();
    into.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
    return ok;
  };
  for (auto _ : state) {
    if (!time_one({}, plain) || !time_one(looked_at, checked))
      state.SkipWithError("request failed");
  }
  const double without = median(plain);
  const double with = median(checked);
  state.counters["without_us"] = without;
  state.counters["with_us"] = with;
  state.counters["ratio"] = without > 0 ? with / without : 0;
}

}  // namespace

BENCHMARK(BM_NewConnectionWithAndWithoutTheFarEndLookedAt)
    ->Iterations(500)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StandinHealth)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BooleanRequest)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SessionRequest)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
