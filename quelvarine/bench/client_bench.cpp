// Latency of one engine request over loopback, connection reused: 1,000 sequential calls against
// a local HTTP server; the median of the single calls is reported beside the mean. And what the
// look at a new connection's far end costs (who took it): a request on a new connection with and
// without it, in turns, their medians and their ratio; alone on the system, and beside thousands
// of connections and processes of another program.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "platform/src/connection_holder.h"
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

// What stands beside the benchmark on the system: `processes` processes of another program (none
// of them started by the benchmark's process: the first is handed to the system's first process
// at once), in a group of their own, the first of which holds `connections` loopback connections
// (two sockets each). They end with the value, and with the benchmark.
class Neighbours {
 public:
  Neighbours(int connections, int processes) {
    int ready[2], lifeline[2];
    if (processes <= 0) return;
    if (::pipe2(ready, O_CLOEXEC) != 0) return;
    if (::pipe2(lifeline, O_CLOEXEC) != 0) return;
    const pid_t between = ::fork();
    if (between == 0) {
      if (::fork() == 0) {
        ::close(ready[0]);
        ::close(lifeline[1]);
        serve(ready[1], lifeline[0], connections, processes);
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(lifeline[0]);
    lifeline_ = lifeline[1];
    if (between > 0) ::waitpid(between, nullptr, 0);
    if (::read(ready[0], &leader_, sizeof(leader_)) != sizeof(leader_)) leader_ = -1;
    ::close(ready[0]);
    ready_ = leader_ > 0;
  }
  ~Neighbours() {
    if (leader_ > 0) ::kill(-leader_, SIGKILL);
    if (lifeline_ >= 0) ::close(lifeline_);
  }
  Neighbours(const Neighbours&) = delete;
  Neighbours& operator=(const Neighbours&) = delete;
  bool ready() const { return lifeline_ < 0 || ready_; }

 private:
  // System calls alone: the benchmark's threads may hold any lock at the fork.
  [[noreturn]] static void serve(int ready, int lifeline, int connections, int processes) {
    ::setpgid(0, 0);
    // The others first, so that none inherits the connections.
    for (int i = 1; i < processes; ++i) {
      const pid_t other = ::fork();
      if (other < 0) break;
      if (other == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::close(ready);
        ::pause();
        ::_exit(0);
      }
    }
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    bool made = ::bind(listener, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
                ::listen(listener, 16) == 0 &&
                ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) == 0;
    for (int i = 0; made && i < connections; ++i) {
      const int to = ::socket(AF_INET, SOCK_STREAM, 0);
      made = to >= 0 && ::connect(to, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
             ::accept(listener, nullptr, nullptr) >= 0;
    }
    const pid_t self = made ? ::getpid() : -1;
    (void)::write(ready, &self, sizeof(self));
    // Until the benchmark goes.
    char none = 0;
    (void)::read(lifeline, &none, 1);
    ::kill(0, SIGKILL);
    ::_exit(0);
  }

  int lifeline_ = -1;
  pid_t leader_ = -1;
  bool ready_ = false;
};

// Each call makes a client of its own, so that each request goes out on a new connection. The
// engine is this process, which holds the fake engine's listener and the connections it takes
// (the first argument 0), or its parent (1), for which this process stands as one it started.
// Beside it: as many connections and processes of another program as the other two arguments say.
void BM_NewConnectionWithAndWithoutTheFarEndLookedAt(benchmark::State& state) {
  const bool held_by_one_started = state.range(0) != 0;
  const Neighbours neighbours(static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
  if (!neighbours.ready()) {
    state.SkipWithError("the processes and connections beside could not be made");
    return;
  }
  const pid_t engine_pid = held_by_one_started ? ::getppid() : ::getpid();
  qvtest::FakeEngine engine;
  engine.answer(200, "true");
  platform::LastHolder last_holder = 0;
  const quelvarine::EngineRuns looked_at = [&](const quelvarine::PeerAddress* made) {
    if (made == nullptr) return quelvarine::PeerVerdict::Engine;
    const platform::ConnectionEnds ends{made->local_address, made->local_port, made->address,
                                        made->port};
    return platform::connection_holder(ends, engine_pid, platform::kTakenWithin, &last_holder) ==
                   platform::ConnectionHolder::Tree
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
    ->ArgNames({"held_by_one_started", "connections_beside", "processes_beside"})
    ->Args({0, 0, 0})
    ->Args({0, 3000, 2000})
    ->Args({1, 0, 0})
    ->Args({1, 3000, 2000})
    ->Iterations(500)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StandinHealth)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BooleanRequest)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SessionRequest)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
