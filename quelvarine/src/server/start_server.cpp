#include "quelvarine/src/server/start_server.h"

#include "base/src/try.h"

#include "json/src/writer.h"
#include "platform/src/env.h"
#include "platform/src/lazy_library.h"
#include "platform/src/utf8.h"
#include "quelvarine/src/engine/engine_executable.h"

#include <openssl/rand.h>
#include <sys/random.h>

#include <fmt/format.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <variant>

namespace quelvarine {

namespace {

using namespace std::chrono_literals;

constexpr std::string_view kListeningMarker = "quelvarine server listening";
// How long an engine that closed its output may go on running before it is counted as exited.
constexpr auto kExitWait = 2s;
// How long the error reader may take to append the last lines of an engine that just exited.
constexpr auto kLastLinesWait = 1s;

// The one-shot channel from the output reader to the start: an address, the listening line that
// held none, or closed without a value when the reader ended first.
class ReadinessSlot {
 public:
  struct Address {
    std::string url;
  };
  struct BadLine {
    std::string line;
  };
  struct Closed {};
  using Outcome = std::variant<Address, BadLine, Closed>;

  void send(Outcome outcome) {
    {
      std::lock_guard lock(mutex_);
      if (outcome_) return;
      outcome_ = std::move(outcome);
    }
    ready_.notify_all();
  }
  // None when the limit passed first.
  std::optional<Outcome> wait_for(std::chrono::nanoseconds limit) {
    std::unique_lock lock(mutex_);
    if (!ready_.wait_for(lock, limit, [this] { return outcome_.has_value(); })) return std::nullopt;
    return outcome_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::optional<Outcome> outcome_;
};

// Set when a reader has drained its pipe to the end.
class ReaderDone {
 public:
  void set() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    changed_.notify_all();
  }
  void wait_for(std::chrono::nanoseconds limit) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, limit, [this] { return done_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool done_ = false;
};

void read_engine_stdout(platform::UniqueFd fd, std::shared_ptr<OutputBuffer> output,
                        std::shared_ptr<ReadinessSlot> slot) {
  bool seen = false;
  read_output_lines(fd, [&](std::string line) {
    if (!seen && line.size() >= kListeningMarker.size() && line.starts_with(kListeningMarker)) {
      seen = true;
      if (auto url = parse_listening_address(line))
        slot->send(ReadinessSlot::Address{*url});
      else
        slot->send(ReadinessSlot::BadLine{line});
    }
    output->push_output_line(std::move(line));
  });
  if (!seen) slot->send(ReadinessSlot::Closed{});
}

void read_engine_stderr(platform::UniqueFd fd, std::shared_ptr<OutputBuffer> output,
                        std::shared_ptr<ReaderDone> done) {
  read_output_lines(fd, [&](std::string line) { output->push_output_line(std::move(line)); });
  done->set();
}

std::vector<platform::EnvPair> engine_environment(const ServerOptions& options,
                                                  const std::string& config_text,
                                                  const std::string& token) {
  auto env = platform::environment();
  for (const auto& [name, value] : options.env) platform::put_env_pair(env, name, value);
  platform::put_env_pair(env, "QUELVARINE_CONFIG_CONTENT", config_text);
  platform::put_env_pair(env, "QUELVARINE_SERVER_TOKEN", token);
  return env;
}

std::string exit_status_text(const platform::ExitStatus& status) {
  if (status.code && (static_cast<unsigned>(*status.code) & 0x80000000u) != 0)
    return fmt::format("exit code: 0x{:x}", static_cast<unsigned>(*status.code));
  return status.to_string();
}

}  // namespace

std::string generate_server_token() {
  unsigned char bytes[32];
  // Without the crypto library the kernel's own source serves, which the library draws on too.
  if (RAND_bytes(bytes, sizeof bytes) != 1 &&
      getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    // No token is better than a guessable one; the process cannot go on without its source.
    fmt::print(stderr, "the system's random source failed; cannot make the engine token\n");
    std::abort();
  }
  std::string hex;
  hex.reserve(64);
  for (unsigned char b : bytes) hex += fmt::format("{:02x}", b);
  return hex;
}

std::optional<std::string> parse_listening_address(std::string_view line) {
  std::optional<std::string> result;
  bool after_on = false, done = false;
  platform::for_each_word(line, [&](std::string_view word) {
    if (after_on) {
      if (word.starts_with("http://") || word.starts_with("https://")) result = std::string(word);
      done = true;
      return false;
    }
    if (word == "on") after_on = true;
    return true;
  });
  (void)done;
  return result;
}

std::expected<EngineServer, ServerStartError> start_server(const ServerOptions& options) {
  const std::filesystem::path bin = TRY(resolve_engine_executable(options.bin));
  if (!options.config)
    return std::unexpected(ServerStartError{
        ServerStartError::Spawn{bin, platform::io_error(platform::IoErrorKind::InvalidInput,
                                                        "config: " + options.config.error())}});

  const json::Value& config = *options.config;
  const std::string token = generate_server_token();
  platform::ChildCommand command{
      .program = bin,
      .args = {"serve", "--hostname=" + options.hostname, fmt::format("--port={}", options.port)}};
  if (config.is_object())
    if (const json::Value* level = config.find("logLevel"); level != nullptr && level->is_string())
      command.args.push_back("--log-level=" + level->as_string());
  command.env = engine_environment(options, json::write(config), token);

  auto child = platform::spawn_in_job(command);
  if (!child) return std::unexpected(ServerStartError{ServerStartError::Spawn{bin, child.error()}});

  auto output = std::make_shared<OutputBuffer>();
  auto slot = std::make_shared<ReadinessSlot>();
  std::thread(read_engine_stdout, child->process.take_stdout(), output, slot).detach();
  auto stderr_done = std::make_shared<ReaderDone>();
  std::thread(read_engine_stderr, child->process.take_stderr(), output, stderr_done).detach();

  auto outcome = slot->wait_for(options.timeout);
  if (!outcome) {
    EngineServer doomed(std::move(*child), {}, {}, bin, output);
    stop_engine_process(doomed);
    return std::unexpected(ServerStartError{
        ServerStartError::Timeout{bin, options.timeout, output->output_snapshot()}});
  }
  if (auto* address = std::get_if<ReadinessSlot::Address>(&*outcome))
    return EngineServer(std::move(*child), address->url, token, bin, output);
  if (auto* bad = std::get_if<ReadinessSlot::BadLine>(&*outcome)) {
    EngineServer doomed(std::move(*child), {}, {}, bin, output);
    stop_engine_process(doomed);
    return std::unexpected(ServerStartError{ServerStartError::Address{bad->line}});
  }
  // Standard output ended before the listening line: the engine exited, or closed it and runs on.
  const bool ended = child->process.ended_within(kExitWait);
  // The group is closed before the engine is reaped, so its id cannot have gone to another group.
  child->job.close();
  std::string status = "still running after it closed its output";
  if (!ended) child->process.kill();
  if (auto waited = child->process.wait(); ended)
    status = waited ? exit_status_text(*waited) : waited.error().to_string();
  // The engine and its group are gone, so the error pipe ends as soon as it is drained.
  stderr_done->wait_for(kLastLinesWait);
  return std::unexpected(
      ServerStartError{ServerStartError::Exited{bin, status, output->output_snapshot()}});
}

}  // namespace quelvarine
