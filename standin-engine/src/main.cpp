// quelvarine serve: the stand-in engine. Prints its listening line once it accepts requests
// and serves until SIGTERM or SIGINT.
#include "standin-engine/src/app.h"
#include "standin-engine/src/recovery.h"
#include "standin-engine/src/server.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kHeartbeatVariable = "QUELVARINE_STANDIN_HEARTBEAT_MS";
constexpr const char* kPaceVariable = "QUELVARINE_STANDIN_PACE_PERCENT";
constexpr const char* kRequestTimeVariable = "QUELVARINE_STANDIN_REQUEST_MS";
constexpr const char* kMainThreadEndsVariable = "QUELVARINE_STANDIN_MAIN_THREAD_ENDS";

// A positive whole number from the environment, or the fallback.
int positive_number(const standin::EnvLookup& env, const char* name, int fallback) {
  auto text = env(name);
  int value = 0;
  if (!text) { return fallback; }
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  return ec == std::errc{} && end == text->data() + text->size() && value > 0 ? value : fallback;
}

int fail(const std::string& message) {
  fmt::print(stderr, "quelvarine: {}\n", message);
  return 1;
}

sigset_t stop_signal_set() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  return signals;
}

int serve(int argc, char** argv) {
  using namespace standin;
  std::vector<std::string> args(argv + 1, argv + argc);
  auto options = parse_serve_arguments(args);
  if (!options) { return fail(options.error()); }
  EnvLookup env = process_env();
  auto token = env("QUELVARINE_SERVER_TOKEN");
  if (!token || token->empty()) {
    return fail("QUELVARINE_SERVER_TOKEN is not set; refusing to serve without a token");
  }
  Json config = Json::object();
  if (auto text = env("QUELVARINE_CONFIG_CONTENT");
      text && text->find_first_not_of(" \t\r\n") != std::string::npos) {
    config = Json::parse(*text, nullptr, false);
    if (config.is_discarded()) { return fail("QUELVARINE_CONFIG_CONTENT is not JSON"); }
  }
  auto home = data_home(env);
  if (!home) { return fail("there is no data home: set QUELVARINE_HOME, XDG_DATA_HOME or HOME"); }

  // Two engines on one data home would hand out the same event ids and overwrite each other's
  // files; the lock goes with the process, also when it is killed.
  std::error_code ec;
  std::filesystem::create_directories(*home, ec);
  int lock_fd = ::open((*home / "engine.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lock_fd < 0 || flock(lock_fd, LOCK_EX | LOCK_NB) != 0) {
    return fail(fmt::format("another engine is using the data home {}", home->string()));
  }

  // Signals are taken by one thread with sigwait; every other thread inherits the mask.
  sigset_t stop_signals = stop_signal_set();
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  App app(*options, *token, std::move(config), *home, positive_number(env, kPaceVariable, 100));
  std::string level = options->log_level;
  std::transform(level.begin(), level.end(), level.begin(),
                 [](unsigned char c) { return std::toupper(c); });
  app.log_requests = level == "DEBUG";
  app.heartbeat = std::chrono::milliseconds(positive_number(env, kHeartbeatVariable, 5000));
  app.request_time = std::chrono::milliseconds(positive_number(env, kRequestTimeVariable, 5000));
  if (auto error = app.bus.persist_to(*home / "event-log.jsonl")) {
    fmt::print(stderr, "quelvarine: {}; events are kept in memory only\n", *error);
  }
  app.store.load_sessions();
  close_interrupted_turns(app);

  HttpServer server(app);
  auto port = server.bind();
  if (!port) { return fail(port.error()); }

  std::atomic<bool> served_out{false};
  std::thread signals([&] {
    int received = 0;
    sigwait(&stop_signals, &received);
    app.agent.shutdown();
    app.bus.shutdown();
    // A signal that comes right after the listening line can beat the server to its loop, and a
    // stop before the loop runs is lost: wait for the loop (or for serving to have ended).
    while (!server.running() && !served_out)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    server.stop();
  });

  fmt::print("quelvarine server listening on http://{}:{}\n", url_host(options->hostname), *port);
  std::fflush(stdout);
  bool served = server.listen();
  served_out = true;
  // Wakes the signal thread when serving ended on its own, so it can be joined.
  pthread_kill(signals.native_handle(), SIGTERM);
  signals.join();
  return served ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // An engine whose first thread ends while the others serve, for tests of a client that must
  // find its sockets held by its threads alone.
  if (auto ends = standin::process_env()(kMainThreadEndsVariable); ends && *ends == "1") {
    const sigset_t stop_signals = stop_signal_set();
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    std::thread([argc, argv] { std::exit(serve(argc, argv)); }).detach();
    pthread_exit(nullptr);
  }
  return serve(argc, argv);
}
