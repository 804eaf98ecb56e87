// The stand-in engine's own speed, on the built executable over loopback:
// - Start: from spawning `quelvarine serve` to its listening line, with a full event log (10,000
//   events of about 1 KB) beside an empty one. Goal: within 30 ms with the full log.
// - Ticks: 200 sessions playing "ticks:500" at once (each a tick every 20 ms, so 10,000 events/s
//   together), read on one event stream; the rate delivered. Goal: the scripted 10,000 events/s.
// - Read: GET /session/{id}/message of a session of 1,000 messages with 10,000 parts (the first,
//   cold read from the files reported apart). Goal: within 50 ms once read.
// - Opening: the first request for a long session after a start, GET /session/{id}/message
//   ?limit=200 of 5,000 messages with 10,000 parts, as the application opens it; the engine is
//   started afresh for each run. Goal: it opens only the files of those 200 messages, so it
//   answers within a few times the warm read of the same 200.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <httplib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "standin-engine/src/files.h"
#include "standin-engine/src/ids.h"
#include "standin-engine/src/json.h"
#include "standin-engine/src/records.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using standin::Json;

constexpr const char* kToken = "bench-token-0123456789";
// QV_STANDIN_BENCH_ENGINE names another build of the executable, to measure two side by side.
const std::string kEngine = std::getenv("QV_STANDIN_BENCH_ENGINE")
                                ? std::getenv("QV_STANDIN_BENCH_ENGINE")
                                : std::string(QV_BUILD_DIR) + "/bin/quelvarine";

// A folder of its own for one case, removed afterwards.
struct Home {
  std::filesystem::path path;
  explicit Home(const char* name)
      : path(std::filesystem::temp_directory_path() /
             fmt::format("qv-standin-bench-{}-{}", name, getpid())) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path / "project");
  }
  ~Home() { std::filesystem::remove_all(path); }
  std::filesystem::path data() const { return path / ".local/share/quelvarine"; }
};

// The engine as a child process, started and stopped by the bench.
class Engine {
 public:
  // Starts it on `home` and waits for the listening line; how long that took.
  std::optional<Clock::duration> start(const Home& home,
                                       const std::vector<std::string>& extra_env = {}) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
    std::vector<std::string> env{"QUELVARINE_HOME=" + home.path.string(),
                                 std::string("QUELVARINE_SERVER_TOKEN=") + kToken,
                                 "PATH=/usr/bin:/bin"};
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    std::vector<std::string> args{kEngine, "serve", "--hostname=127.0.0.1", "--port=0"};
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    auto begin = Clock::now();
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      int null = ::open("/dev/null", O_WRONLY);
      dup2(null, 2);
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    ::close(out[1]);
    std::string line;
    char c = 0;
    while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    auto took = Clock::now() - begin;
    out_fd_ = out[0];
    auto colon = line.rfind(':');
    if (colon == std::string::npos) return std::nullopt;
    port_ = std::stoi(line.substr(colon + 1));
    return took;
  }
  void stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
      pid_ = -1;
    }
    if (out_fd_ >= 0) ::close(out_fd_);
    out_fd_ = -1;
  }
  ~Engine() { stop(); }
  int port() const { return port_; }
  std::unique_ptr<httplib::Client> client() const {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client->set_bearer_token_auth(kToken);
    client->set_read_timeout(60, 0);
    return client;
  }

 private:
  pid_t pid_ = -1;
  int out_fd_ = -1;
  int port_ = 0;
};

std::string dump(const Json& value) { return value.dump(); }

// A part update as a turn streams it, about 1 KB.
Json part_event(const std::string& session, const std::string& message, int n) {
  Json part = standin::text_part(fmt::format("prt_{:08}", n), session, message,
                                 std::string(900, 'a' + n % 26), 1);
  Json properties = Json::object();
  properties["part"] = std::move(part);
  properties["delta"] = "a";
  Json envelope = Json::object();
  envelope["directory"] = "/project";
  envelope["payload"] = standin::event_payload("message.part.updated", std::move(properties));
  return envelope;
}

void Start(benchmark::State& state) {
  Home home("start");
  std::filesystem::create_directories(home.data());
  if (state.range(0) > 0) {
    std::string log;
    for (int i = 1; i <= state.range(0); ++i)
      log += fmt::format("{{\"id\":{},\"data\":{}}}\n", i, dump(part_event("ses_a", "msg_a", i)));
    std::ofstream(home.data() / "event-log.jsonl") << log;
  }
  for (auto _ : state) {
    Engine engine;
    auto took = engine.start(home);
    if (!took) {
      state.SkipWithError("the engine did not start");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(*took).count());
  }
}
BENCHMARK(Start)
    ->Arg(0)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

void Ticks(benchmark::State& state) {
  const int sessions = static_cast<int>(state.range(0));
  constexpr int kTicks = 500;
  for (auto _ : state) {
    Home home("ticks");
    Engine engine;
    if (!engine.start(home)) {
      state.SkipWithError("the engine did not start");
      return;
    }
    std::atomic<long> ticks{0};
    std::atomic<bool> stop{false};
    Clock::time_point first{}, last{};
    const long expected = static_cast<long>(sessions) * kTicks;
    std::thread reader([&] {
      auto client = engine.client();
      std::string pending;
      client->Get("/global/event", [&](const char* data, size_t size) {
        pending.append(data, size);
        std::size_t start = 0;
        for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos;
             start = end + 1) {
          std::string_view line(pending.data() + start, end - start);
          if (line.starts_with("data: ") &&
              line.find("\"delta\":\"tick ") != std::string_view::npos) {
            auto now = Clock::now();
            if (ticks++ == 0) first = now;
            last = now;
          }
        }
        pending.erase(0, start);
        return !stop && ticks < expected;
      });
    });
    std::this_thread::sleep_for(200ms);
    auto client = engine.client();
    std::string directory = httplib::detail::encode_query_param((home.path / "project").string());
    std::vector<std::string> ids;
    for (int i = 0; i < sessions; ++i) {
      auto created = client->Post("/session?directory=" + directory, "{}", "application/json");
      if (!created || created->status != 200) break;
      ids.push_back(Json::parse(created->body)["id"]);
    }
    Json prompt = {
        {"parts", Json::array({{{"type", "text"}, {"text", fmt::format("ticks:{}", kTicks)}}})}};
    for (const auto& id : ids)
      client->Post("/session/" + id + "/prompt_async", prompt.dump(), "application/json");
    auto deadline = Clock::now() + 60s;
    while (ticks < expected && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
    stop = true;
    engine.stop();
    reader.join();
    double seconds = std::chrono::duration<double>(last - first).count();
    state.SetIterationTime(seconds);
    state.counters["events"] = static_cast<double>(ticks.load());
    state.counters["events_per_s"] = seconds > 0 ? static_cast<double>(ticks.load()) / seconds : 0;
    state.counters["scripted_per_s"] = sessions * 50.0;
  }
}
BENCHMARK(Ticks)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// A session of `messages` messages with `parts` parts each, written straight into the store.
std::string write_session(const Home& home, int messages, int parts) {
  auto storage = home.data() / "storage";
  std::string session = "ses_bench";
  standin::write_file_atomic(storage / "session" / (session + ".json"),
                             dump(standin::session_record(session, (home.path / "project").string(),
                                                          "bench", 1, std::nullopt)));
  for (int m = 0; m < messages; ++m) {
    std::string message = fmt::format("msg_{:08}", m);
    Json info = m % 2 == 0
                    ? standin::user_message(message, session, m, "build",
                                            standin::model_ref("standin", "scripted"))
                    : standin::assistant_message(message, session, fmt::format("msg_{:08}", m - 1),
                                                 m, "/project", "build");
    standin::write_file_atomic(storage / "message" / session / (message + ".json"), dump(info));
    for (int p = 0; p < parts; ++p) {
      std::string id = fmt::format("prt_{:08}", m * parts + p);
      Json part = standin::text_part(id, session, message, std::string(300, 'a' + p % 26), m);
      part["time"]["end"] = m + 1;
      standin::write_file_atomic(storage / "part" / message / (id + ".json"), dump(part));
    }
  }
  return session;
}

void Read(benchmark::State& state) {
  Home home("read");
  std::string session = write_session(home, 1000, 10);
  Engine engine;
  if (!engine.start(home)) {
    state.SkipWithError("the engine did not start");
    return;
  }
  auto client = engine.client();
  auto cold_start = Clock::now();
  auto cold = client->Get("/session/" + session + "/message");
  double cold_ms = std::chrono::duration<double, std::milli>(Clock::now() - cold_start).count();
  if (!cold || cold->status != 200) {
    state.SkipWithError("the session could not be read");
    return;
  }
  std::size_t bytes = cold->body.size();
  for (auto _ : state) {
    auto read = client->Get("/session/" + session + "/message");
    benchmark::DoNotOptimize(read);
  }
  state.counters["cold_ms"] = cold_ms;
  state.counters["answer_mb"] = static_cast<double>(bytes) / 1e6;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(Read)->Unit(benchmark::kMillisecond)->Iterations(30);

void Opening(benchmark::State& state) {
  Home home("opening");
  std::string session = write_session(home, 5000, 2);
  const std::string path = "/session/" + session + "/message?limit=200";
  double warm_ms = 0;
  for (auto _ : state) {
    Engine engine;
    if (!engine.start(home)) {
      state.SkipWithError("the engine did not start");
      return;
    }
    auto client = engine.client();
    auto start = Clock::now();
    auto first = client->Get(path);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (!first || first->status != 200) {
      state.SkipWithError("the session could not be read");
      return;
    }
    auto warm_start = Clock::now();
    benchmark::DoNotOptimize(client->Get(path));
    warm_ms = std::chrono::duration<double, std::milli>(Clock::now() - warm_start).count();
    engine.stop();
  }
  state.counters["warm_ms"] = warm_ms;
}
BENCHMARK(Opening)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
