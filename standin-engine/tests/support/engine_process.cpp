/*
 * Runs the engine executable as a child process and talks to it over HTTP for the tests. An Engine
 * starts the child with a controlled environment, learns its port from the first line it prints
 * and ends it by signal, after which its error output is searched for sanitizer reports. An
 * EventReader keeps one streaming request open on its own thread and appends parsed events to a
 * list; a mutex guards that list and a condition variable wakes the tests waiting on it. The
 * request helpers open a new client for each call, so they can be used while a reader is
 * listening. Open the reader before causing the events a test wants to see.
 */
#include "standin-engine/tests/support/engine_process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

// Declared outside the namespaces so that it names the C library's variable; inside one it would
// be a different variable.
extern char** environ;

namespace standin::test {
namespace {

using Clock = std::chrono::steady_clock;

// Copies the environment of the test run without the engine's own settings and the variables that
// lead to a home or data folder, so a developer's setup cannot leak into a test.
std::vector<std::string> clean_environment(const EnvPairs& extra) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string_view text(*entry);
    if (text.starts_with("QUELVARINE_") || text.starts_with("HOME=") ||
        text.starts_with("XDG_DATA_HOME=") || text.starts_with("USERPROFILE=")) {
      continue;
    }
    env.emplace_back(text);
  }
  for (const auto& [name, value] : extra) {
    // A later pair replaces an earlier one of the same name: a heartbeat of 200 followed by 50
    // leaves only 50. The "=" in the comparison keeps HOME from matching a longer name that starts
    // the same way.
    std::erase_if(env, [&](const std::string& e) { return e.starts_with(name + "="); });
    env.push_back(name + "=" + value);
  }
  return env;
}

// Starts the executable with its standard output on a pipe and standard error in a file.
int spawn(const std::vector<std::string>& args, const EnvPairs& extra, int& out_fd,
          const std::filesystem::path& err) {
  int pipe_fds[2];
  // Close-on-exec keeps both ends out of other children. The copies dup2 makes below do not
  // inherit the flag, so the engine still gets its output.
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) { return -1; }
  std::vector<std::string> argv_text{QV_STANDIN_ENGINE};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<std::string> env_text = clean_environment(extra);
  // These arrays point into the strings above, which must not change until execve has run. They
  // are built before the fork because the child of a threaded process should not allocate memory.
  std::vector<char*> argv, envp;
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  // The death signal set in the child follows the thread that forks, not the whole process, so an
  // engine has to be started from a thread that outlives it.
  pid_t pid = fork();
  if (pid == 0) {
    // The engine goes with the test when the test dies.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    int null_fd = ::open("/dev/null", O_RDONLY);
    dup2(null_fd, 0);
    dup2(pipe_fds[1], 1);
    dup2(err_fd, 2);
    execve(argv[0], argv.data(), envp.data());
    // Reached only when execve failed. _exit leaves out the exit handlers and buffered output
    // inherited from the test process.
    _exit(127);
  }
  ::close(pipe_fds[1]);
  ::close(err_fd);
  // The read end now belongs to the caller, who closes it. The write end had to be closed here
  // first, or reading would never come to an end of file.
  out_fd = pipe_fds[0];
  return pid;
}

// Waits for the child at most `limit`; its exit code, 128 + signal, or -1 when it is still running.
int wait_child(int pid, std::chrono::milliseconds limit) {
  auto deadline = Clock::now() + limit;
  for (;;) {
    int status = 0;
    pid_t done = waitpid(pid, &status, WNOHANG);
    // A normal exit with 0 gives 0, a death by SIGKILL (9) gives 137. The child is reaped at this
    // point, so its pid must not be used afterwards.
    if (done == pid) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }
    // Looked at after waitpid, so even a limit of zero checks the child once. An error from
    // waitpid gives -1 as well.
    if (done < 0 || Clock::now() > deadline) { return -1; }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// A file that cannot be opened reads as an empty string.
std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  std::random_device random;
  // The process id separates test programs running side by side, the counter separates folders
  // within one of them, and the random number guards against leftovers of an earlier run with the
  // same process id.
  path = std::filesystem::temp_directory_path() /
         ("standin-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
          std::to_string(random()));
  std::filesystem::create_directories(path);
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error code form does not throw on a file system error, which matters in a destructor.
  std::filesystem::remove_all(path, ec);
}

RunResult run_engine(const std::vector<std::string>& args, const EnvPairs& env,
                     std::chrono::milliseconds limit) {
  TempDir dir;
  RunResult result;
  int out_fd = -1;
  int pid = spawn(args, env, out_fd, dir.path / "stderr.txt");
  if (pid < 0) { return result; }
  auto deadline = Clock::now() + limit;
  char buffer[4096];
  for (;;) {
    pollfd p{out_fd, POLLIN, 0};
    // Worked out anew on each pass, so the limit covers the whole run and not each single read. A
    // negative timeout would make poll wait without end, hence the test for zero or less first.
    int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
    if (left <= 0 || poll(&p, 1, left) <= 0) { break; }
    ssize_t n = ::read(out_fd, buffer, sizeof buffer);
    if (n <= 0) { break; }
    result.out.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(out_fd);
  // Output can end a little before the process does, so it gets two more seconds beyond the limit.
  result.exit_code = wait_child(pid, std::chrono::milliseconds(2000));
  if (result.exit_code == -1) {
    ::kill(pid, SIGKILL);
    // Only reaps the killed child. The result is dropped so that exit_code stays -1, the mark of a
    // run that was cut off.
    wait_child(pid, std::chrono::milliseconds(2000));
  }
  // Has to be read before returning, because the folder goes away with dir.
  result.err = read_all(dir.path / "stderr.txt");
  return result;
}

Engine::Engine(const std::filesystem::path& home, EnvPairs extra, const std::string& hostname)
    : host(hostname.find(':') != std::string::npos ? "[" + hostname + "]" : hostname) {
  EnvPairs env{{"HOME", home.string()},
               {"QUELVARINE_SERVER_TOKEN", kToken},
               {"QUELVARINE_CONFIG_CONTENT", "{}"},
               {"QUELVARINE_STANDIN_HEARTBEAT_MS", "200"},
               {"QUELVARINE_STANDIN_PACE_PERCENT", "10"}};
  // Appended after the defaults so that a test's own values win in clean_environment.
  env.insert(env.end(), extra.begin(), extra.end());
  stderr_path = home / "engine-stderr.txt";
  // The folder must exist before spawn opens the error file in it.
  std::filesystem::create_directories(home);
  int out_fd = -1;
  pid = spawn({"serve", "--hostname=" + hostname, "--port=0"}, env, out_fd, stderr_path);
  if (pid < 0) {
    ADD_FAILURE() << "cannot start " << QV_STANDIN_ENGINE;
    return;
  }
  auto deadline = Clock::now() + kHangBound;
  std::string text;
  char c = 0;
  // Polling in slices of 100 ms lets the deadline be checked while the engine is silent. A read
  // that yields nothing means it closed its output, so there is no point in waiting on.
  while (text.find('\n') == std::string::npos && Clock::now() < deadline) {
    pollfd p{out_fd, POLLIN, 0};
    if (poll(&p, 1, 100) > 0) {
      if (::read(out_fd, &c, 1) != 1) { break; }
      text += c;
    }
  }
  ::close(out_fd);
  // Without a newline the whole text is taken, so a partial line still shows in the failure
  // message.
  line = text.substr(0, text.find('\n'));
  std::string marker = "quelvarine server listening on http://" + host + ":";
  if (line.starts_with(marker)) {
    // The number starts right after the marker. On the other branch port stays 0 and started() is
    // false, but pid is kept so the destructor still ends the process.
    port = std::atoi(line.c_str() + marker.size());
  } else {
    ADD_FAILURE() << "no listening line; got \"" << line << "\"; stderr: " << read_all(stderr_path);
  }
}

Engine::~Engine() {
  if (pid > 0) { terminate(); }
}

std::unique_ptr<httplib::Client> Engine::client() const {
  // The client wants the bare address: "[::1]" has five characters, and three of them from index 1
  // give "::1".
  auto client = std::make_unique<httplib::Client>(
      host.front() == '[' ? host.substr(1, host.size() - 2) : host, port);
  client->set_bearer_token_auth(kToken);
  client->set_read_timeout(10, 0);
  return client;
}

void Engine::kill_hard() {
  if (pid > 0) {
    ::kill(pid, SIGKILL);
    wait_child(pid, std::chrono::seconds(5));
    // Marks the process as gone, so the destructor does not signal a pid that may since belong to
    // another process.
    pid = -1;
  }
}

int Engine::terminate() {
  if (pid <= 0) { return -1; }
  ::kill(pid, SIGTERM);
  int code = wait_child(pid, kHangBound);
  if (code == -1) {
    ADD_FAILURE() << "the stand-in did not end on SIGTERM";
    ::kill(pid, SIGKILL);
    wait_child(pid, std::chrono::seconds(5));
  }
  pid = -1;
  // A memory or undefined-behaviour fault inside the engine fails the test that ran it.
  std::string err = read_all(stderr_path);
  // Undefined-behaviour reports may be printed without ending the program, so the exit code alone
  // would not reveal them.
  for (const char* sign : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"}) {
    EXPECT_EQ(err.find(sign), std::string::npos) << err;
  }
  return code;
}

std::string StreamEvent::type() const {
  // Stream events wrap type and properties in a payload; data without one is read directly.
  const Json& payload = data.contains("payload") ? data["payload"] : data;
  return payload.value("type", "");
}

const Json& StreamEvent::properties() const {
  // Static because a reference is returned. Otherwise the reference points into this event's data
  // and lasts no longer than the event.
  static const Json kEmpty = Json::object();
  const Json& payload = data.contains("payload") ? data["payload"] : data;
  return payload.contains("properties") ? payload["properties"] : kEmpty;
}

EventReader::EventReader(int port, std::optional<std::int64_t> last_event_id) {
  client_ = std::make_unique<httplib::Client>("127.0.0.1", port);
  client_->set_read_timeout(30, 0);
  httplib::Headers headers{{"Authorization", std::string("Bearer ") + kToken},
                           {"Accept", "text/event-stream"}};
  if (last_event_id) { headers.emplace("Last-Event-ID", std::to_string(*last_event_id)); }
  // The headers are captured by copy because the thread outlives the constructor. The buffer lives
  // on the thread and carries an unfinished event from one chunk to the next.
  thread_ = std::thread([this, headers] {
    std::string buffer;
    client_->Get(
        "/global/event", headers,
        [this](const httplib::Response& response) {
          std::lock_guard lock(mutex_);
          status_ = response.status;
          changed_.notify_all();
          return true;
        },
        [this, &buffer](const char* data, std::size_t size) {
          buffer.append(data, size);
          std::size_t end;
          // Chunks may end anywhere, so an event is taken only once its closing blank line is
          // there. From "id: 7" and a data line come the id 7 and the parsed JSON; one chunk may
          // also complete several events.
          while ((end = buffer.find("\n\n")) != std::string::npos) {
            std::string block = buffer.substr(0, end);
            buffer.erase(0, end + 2);
            StreamEvent event;
            std::istringstream lines(block);
            for (std::string line; std::getline(lines, line);) {
              if (line.starts_with("id: ")) {
                event.id = std::stoll(line.substr(4));
              } else if (line.starts_with("data: ")) {
                event.data = Json::parse(line.substr(6), nullptr, false);
              }
            }
            std::lock_guard lock(mutex_);
            events_.push_back(std::move(event));
            changed_.notify_all();
          }
          std::lock_guard lock(mutex_);
          // Returning false ends the request, so a stop is also noticed when the next chunk
          // arrives.
          return !stopping_;
        });
    std::lock_guard lock(mutex_);
    stopping_ = true;
    changed_.notify_all();
  });
  // Events published before the stream is open would be missed, so the reader is ready only
  // once the engine has said it is connected.
  EXPECT_TRUE(wait_for([](const StreamEvent& e) { return e.type() == "server.connected"; }))
      << "the event stream did not open";
}

EventReader::~EventReader() { stop(); }

void EventReader::stop() {
  {
    // The lock is released before the join: the reading thread takes the same mutex and could
    // otherwise never finish. Setting the flag first makes a chunk still being handled the last
    // one. A second call, as from the destructor, finds nothing left to join.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  client_->stop();
  if (thread_.joinable()) { thread_.join(); }
}

bool EventReader::wait_for(const std::function<bool(const StreamEvent&)>& pred,
                           std::chrono::milliseconds limit) {
  // Looks through the whole list from the start, so an event that came before the call counts too.
  // The predicate runs with the mutex held and must not call this reader's own methods.
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit,
                           [&] { return std::any_of(events_.begin(), events_.end(), pred); });
}

bool EventReader::wait_count(const std::string& type, std::size_t n,
                             std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [&] {
    return static_cast<std::size_t>(
               std::count_if(events_.begin(), events_.end(),
                             [&](const StreamEvent& e) { return e.type() == type; })) >= n;
  });
}

std::size_t EventReader::count(const std::string& type) const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(std::count_if(
      events_.begin(), events_.end(), [&](const StreamEvent& e) { return e.type() == type; }));
}

std::vector<StreamEvent> EventReader::events() const {
  std::lock_guard lock(mutex_);
  // A copy, so the caller can go through it without the lock while more events arrive.
  return events_;
}

int EventReader::status() const {
  std::lock_guard lock(mutex_);
  return status_;
}

Answer call(const Engine& engine, const std::string& method, const std::string& path,
            const std::string& body) {
  auto client = engine.client();
  // A method not named here is sent as PUT. GET and DELETE leave the body out.
  httplib::Result result = method == "GET"      ? client->Get(path)
                           : method == "POST"   ? client->Post(path, body, "application/json")
                           : method == "PATCH"  ? client->Patch(path, body, "application/json")
                           : method == "DELETE" ? client->Delete(path)
                                                : client->Put(path, body, "application/json");
  Answer answer;
  // When no response came, the status stays 0, so a caller's check for 200 or 204 fails.
  if (!result) { return answer; }
  answer.status = result->status;
  answer.body = result->body.empty() ? Json() : Json::parse(result->body, nullptr, false);
  return answer;
}

std::string create_session(const Engine& engine, const std::filesystem::path& directory) {
  Answer answer =
      call(engine, "POST",
           "/session?directory=" + httplib::detail::encode_query_param(directory.string()), "{}");
  EXPECT_EQ(answer.status, 200);
  return answer.body.is_object() ? answer.body.value("id", "") : "";
}

void prompt(const Engine& engine, const std::string& session_id, const std::string& text) {
  Json body = {{"parts", Json::array({{{"type", "text"}, {"text", text}}})}};
  // A 204 says only that the prompt was taken. The answer comes over the event stream, so callers
  // wait there for session.idle.
  Answer answer = call(engine, "POST", "/session/" + session_id + "/prompt_async", body.dump());
  EXPECT_EQ(answer.status, 204) << answer.body.dump();
}

}  // namespace standin::test
