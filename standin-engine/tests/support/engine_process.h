#pragma once
// Starts the built stand-in on a free loopback port in a folder of its own, and reads its
// event stream, for the tests.
#include "standin-engine/src/json.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace standin::test {

inline constexpr const char* kToken = "test-token-0123456789abcdef";
// How long a wait for the stand-in goes on before the test calls it hung: long, so that a
// machine busy with other work never fails a test that would pass, and the same as the rest of
// the suite's.
inline constexpr std::chrono::seconds kHangBound{120};

// A fresh folder under the system's temporary folder, removed with everything in it.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::filesystem::path path;
};

struct RunResult {
  int exit_code = -1;  // -1: killed after the time limit
  std::string out;
  std::string err;
};

using EnvPairs = std::vector<std::pair<std::string, std::string>>;

// Runs the executable to its end (at most `limit`) with the arguments and, on top of a clean
// environment, the given variables.
RunResult run_engine(const std::vector<std::string>& args, const EnvPairs& env,
                     std::chrono::milliseconds limit = std::chrono::seconds(10));

class Engine {
 public:
  // Starts "serve --hostname=<host> --port=0" with HOME set to `home` and waits for the
  // listening line; fails the test when it does not come.
  explicit Engine(const std::filesystem::path& home, EnvPairs extra = {},
                  const std::string& host = "127.0.0.1");
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  bool started() const { return port > 0; }
  // A client that sends the token.
  std::unique_ptr<httplib::Client> client() const;
  void kill_hard();  // SIGKILL, then wait
  int terminate();   // SIGTERM, then wait; the exit status or -1

  int pid = -1;
  int port = 0;
  std::string host;  // as it stands in a URL
  std::string line;
  std::filesystem::path stderr_path;
};

struct StreamEvent {
  std::optional<std::int64_t> id;
  Json data;
  std::string type() const;        // the payload's type
  const Json& properties() const;  // the payload's properties
};

// Reads /global/event on a thread of its own; constructed once the stream is open.
class EventReader {
 public:
  EventReader(int port, std::optional<std::int64_t> last_event_id = std::nullopt);
  ~EventReader();
  EventReader(const EventReader&) = delete;
  EventReader& operator=(const EventReader&) = delete;

  // Waits until an event satisfies `pred` (at most `limit`); returns all events read so far.
  bool wait_for(const std::function<bool(const StreamEvent&)>& pred,
                std::chrono::milliseconds limit = kHangBound);
  // Waits until at least `n` events of the type have arrived.
  bool wait_count(const std::string& type, std::size_t n,
                  std::chrono::milliseconds limit = kHangBound);
  std::size_t count(const std::string& type) const;
  std::vector<StreamEvent> events() const;
  void stop();
  int status() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<StreamEvent> events_;
  bool stopping_ = false;
  int status_ = 0;
  std::unique_ptr<httplib::Client> client_;
  std::thread thread_;
};

// Sends a request with the token; the answer's body read as JSON (null when empty).
struct Answer {
  int status = 0;
  Json body;
};
Answer call(const Engine& engine, const std::string& method, const std::string& path,
            const std::string& body = "");

// Creates a session in `directory`; its id.
std::string create_session(const Engine& engine, const std::filesystem::path& directory);
void prompt(const Engine& engine, const std::string& session_id, const std::string& text);

}  // namespace standin::test
