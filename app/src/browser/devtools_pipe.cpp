/*
 * Carries JSON messages, each ended by a NUL byte, between this process and a DevTools peer. A
 * reader thread splits and parses what comes, offers it to the intercept and queues the rest;
 * `pump` takes the queue and matches answers to waiting calls by id. Replies and events run only
 * inside `pump`, and the wake callback tells its caller that there is something to take. The
 * waiting and abandoned replies have no lock, so `call`, `abandon`, `fail_later` and `pump` belong
 * on one thread, while `send` and `queue` touch only guarded or atomic state.
 */
#include "app/src/browser/devtools_pipe.h"

#include "json/src/reader.h"
#include "json/src/writer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace app {

// Keeps an unfinished message in `partial_` between reads: "ab\0c" gives "ab" and holds "c", and a
// following "d\0" then gives "cd".
std::vector<std::string> NulFramer::feed(std::string_view bytes) {
  std::vector<std::string> out;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\0');
    if (end == std::string_view::npos) {
      partial_.append(bytes);
      break;
    }
    partial_.append(bytes.substr(0, end));
    out.push_back(std::exchange(partial_, {}));
    bytes.remove_prefix(end + 1);
  }
  return out;
}

std::string devtools_error_text(const json::Value& message) {
  if (const json::Value* m = message.pointer("/error/message"); m && m->is_string())
    return m->as_string();
  return "the page answered with an error";
}

DevToolsPipe::DevToolsPipe(platform::UniqueFd to_peer, platform::UniqueFd from_peer, Wake wake,
                           Intercept intercept)
    : to_peer_(std::move(to_peer)),
      from_peer_(std::move(from_peer)),
      wake_(std::move(wake)),
      intercept_(std::move(intercept)) {
  int stop[2];
  if (::pipe2(stop, O_CLOEXEC) == 0) {
    stop_read_.reset(stop[0]);
    stop_write_.reset(stop[1]);
  }
  // Started last, since the loop uses the descriptors and callbacks at once.
  reader_ = std::thread([this] { read_loop(); });
}

DevToolsPipe::~DevToolsPipe() {
  // The byte ends the reader's endless poll, so that the join can return before the members it
  // uses are destroyed.
  if (stop_write_.valid()) {
    const char byte = 0;
    ssize_t ignored = ::write(stop_write_.get(), &byte, 1);
    (void)ignored;
  }
  if (reader_.joinable()) reader_.join();
}

bool DevToolsPipe::write_message(const json::Value& message) {
  std::string text = json::write(message);
  text.push_back('\0');
  // Held for the whole message: a send may take only part of the text, and another thread's bytes
  // in between would break the framing.
  std::lock_guard lock(write_mutex_);
  std::string_view rest = text;
  while (!rest.empty()) {
    // A socket's end is written without SIGPIPE, so a peer that died cannot end this process.
    ssize_t n = ::send(to_peer_.get(), rest.data(), rest.size(), MSG_NOSIGNAL);
    // `send` works on sockets only; a plain pipe end is written with `write`, whose errno the
    // checks below then see.
    if (n < 0 && errno == ENOTSOCK) n = ::write(to_peer_.get(), rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::uint64_t DevToolsPipe::unanswered_id() {
  // Starts at 2^30, apart from the ids `call` counts up, so an answer to such a message finds no
  // waiting reply and is dropped in `pump`.
  static std::atomic<std::uint64_t> unanswered{1ull << 30};
  return unanswered.fetch_add(1);
}

void DevToolsPipe::send(std::string_view method, json::Value params,
                        const std::optional<std::string>& session,
                        std::optional<std::uint64_t> id) {
  json::Value message = json::Value::object();
  message.set("id", id ? *id : unanswered_id());
  message.set("method", std::string(method));
  message.set("params", std::move(params));
  if (session) message.set("sessionId", *session);
  (void)write_message(message);
}

void DevToolsPipe::call(std::string_view method, json::Value params,
                        std::optional<std::string> session, DevToolsReply reply) {
  const std::uint64_t id = next_id_++;
  json::Value message = json::Value::object();
  message.set("id", id);
  message.set("method", std::string(method));
  message.set("params", std::move(params));
  if (session) message.set("sessionId", *session);
  waiting_.emplace(id, Waiting{std::move(reply), std::move(session)});
  if (ended_.load() || !write_message(message)) {
    // Answered by the next pump, which fails every waiting reply once the pipe has ended.
    ended_.store(true);
    if (!woken_.exchange(true) && wake_) wake_();
  }
}

void DevToolsPipe::abandon(const std::string& session, std::string error) {
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    if (it->second.session != session) {
      ++it;
      continue;
    }
    // The reply is put off to the next `pump`, not run here, where it could change `waiting_`
    // during the walk. An answer that still comes for the erased id is ignored.
    abandoned_.emplace_back(std::move(it->second.reply), error);
    it = waiting_.erase(it);
  }
  if (!abandoned_.empty() && !woken_.exchange(true) && wake_) wake_();
}

void DevToolsPipe::fail_later(DevToolsReply reply, std::string error) {
  abandoned_.emplace_back(std::move(reply), std::move(error));
  if (!woken_.exchange(true) && wake_) wake_();
}

void DevToolsPipe::queue(json::Value message) {
  {
    std::lock_guard lock(inbox_mutex_);
    inbox_.push_back(std::move(message));
  }
  // Only the first change since the last `pump` wakes; later ones are taken by the same pass.
  if (!woken_.exchange(true) && wake_) wake_();
}

void DevToolsPipe::read_loop() {
  NulFramer framer;
  char buffer[65536];
  for (;;) {
    pollfd fds[2] = {{from_peer_.get(), POLLIN, 0}, {stop_read_.get(), POLLIN, 0}};
    const int ready = ::poll(fds, stop_read_.valid() ? 2 : 1, -1);
    if (ready < 0 && errno == EINTR) continue;
    // With no stop pipe only the first entry is polled, and the second's `revents` stays 0.
    if (ready < 0 || (fds[1].revents & POLLIN)) break;
    const ssize_t n = ::read(from_peer_.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ended_.store(true);
      if (!woken_.exchange(true) && wake_) wake_();
      return;
    }
    for (std::string& text : framer.feed(std::string_view(buffer, static_cast<std::size_t>(n)))) {
      auto parsed = json::parse(text);
      if (!parsed || !parsed->is_object()) continue;
      // Runs on this reader thread; a message it accepts never reaches `pump`.
      if (intercept_ && intercept_(*this, *parsed)) continue;
      queue(std::move(*parsed));
    }
  }
}

void DevToolsPipe::pump(const std::function<void(const json::Value&)>& on_event,
                        const std::function<void()>& on_ended) {
  // Cleared before the inbox is emptied: a message queued after the swap then wakes again, where
  // clearing later could leave it unnoticed.
  woken_.store(false);
  std::deque<json::Value> taken;
  {
    std::lock_guard lock(inbox_mutex_);
    taken.swap(inbox_);
  }
  for (auto& [reply, error] : std::exchange(abandoned_, {}))
    reply(DevToolsAnswer{std::nullopt, std::move(error)});
  for (json::Value& message : taken) {
    const json::Value* id = message.find("id");
    if (id && id->is_u64()) {
      const auto it = waiting_.find(id->as_u64());
      if (it == waiting_.end()) continue;
      // Taken out and erased before it runs, because a reply may itself `call` and add to
      // `waiting_`.
      DevToolsReply reply = std::move(it->second.reply);
      waiting_.erase(it);
      if (message.find("error"))
        reply(DevToolsAnswer{std::nullopt, devtools_error_text(message)});
      else if (const json::Value* result = message.find("result"))
        reply(DevToolsAnswer{*result, {}});
      else
        reply(DevToolsAnswer{json::Value::object(), {}});
      continue;
    }
    if (message.find("method") && on_event) on_event(message);
  }
  if (!ended_.load()) return;
  // Swapped out first, so a call made by one of these replies lands in the fresh map and fails at
  // the next `pump`.
  std::map<std::uint64_t, Waiting> left = std::exchange(waiting_, {});
  for (auto& [id, waiting] : left)
    waiting.reply(DevToolsAnswer{std::nullopt, std::string(kPipeEnded)});
  if (!ended_reported_) {
    ended_reported_ = true;
    if (on_ended) on_ended();
  }
}

}  // namespace app
