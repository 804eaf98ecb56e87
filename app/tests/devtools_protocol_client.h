#pragma once
// The DevTools protocol over the tests' own websocket client: requests numbered one by one, each
// answer matched to its request, the events in between kept to be waited for. The application's
// side runs through `Pump`, which turns the loop (the test's own, or the window's) until its
// condition holds.
#include "app/src/core/cdp_state.h"
#include "app/src/core/root.h"
#include "app/src/devtools/cdp_server.h"
#include "app/tests/devtools_client.h"
#include "json/src/reader.h"
#include "json/src/writer.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace apptest {

class ProtocolClient {
 public:
  using Pump =
      std::function<bool(const std::function<bool()>& done, std::chrono::milliseconds limit)>;

  ProtocolClient(DevToolsClient& socket, Pump pump) : socket_(socket), pump_(std::move(pump)) {}

  // The answer to one request (none when none came within the limit).
  std::optional<json::Value> ask(std::string_view method, std::string_view params = "{}",
                                 const std::optional<std::string>& session = std::nullopt,
                                 std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    return answer(send(method, params, session), limit);
  }
  // A request whose answer is waited for later; its id.
  std::uint64_t send(std::string_view method, std::string_view params = "{}",
                     const std::optional<std::string>& session = std::nullopt) {
    const std::uint64_t id = ++next_id_;
    std::string text = fmt::format(R"({{"id":{},"method":"{}","params":{})", id, method, params);
    if (session) text += fmt::format(R"(,"sessionId":"{}")", *session);
    text += "}";
    (void)socket_.send_text(text);
    return id;
  }
  std::optional<json::Value> answer(std::uint64_t id,
                                    std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    std::optional<json::Value> answer;
    pump_(
        [&] {
          read();
          const auto it = std::ranges::find_if(answers_, [&](const json::Value& a) {
            const json::Value* got = a.find("id");
            return got && got->is_u64() && got->as_u64() == id;
          });
          if (it == answers_.end()) return false;
          answer = std::move(*it);
          answers_.erase(it);
          return true;
        },
        limit);
    return answer;
  }

  // The first event of `method` not yet taken for which `also` holds, waited for.
  std::optional<json::Value> event(std::string_view method,
                                   const std::function<bool(const json::Value&)>& also = {},
                                   std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    std::optional<json::Value> found;
    pump_(
        [&] {
          read();
          const auto it = std::ranges::find_if(events, [&](const json::Value& e) {
            const json::Value* m = e.find("method");
            return m && m->as_string() == method && (!also || also(e));
          });
          if (it == events.end()) return false;
          found = std::move(*it);
          events.erase(it);
          return true;
        },
        limit);
    return found;
  }

  // The events come since the last look, of every method.
  std::vector<json::Value> events;

 private:
  void read() {
    while (auto f = socket_.read_frame(std::chrono::milliseconds(1))) {
      auto v = json::parse(f->payload);
      if (!v) continue;
      (v->find("method") ? events : answers_).push_back(std::move(*v));
    }
  }

  DevToolsClient& socket_;
  Pump pump_;
  std::uint64_t next_id_ = 0;
  std::vector<json::Value> answers_;
};

// A raw protocol client over loopback on a new endpoint of the root's own: the socket upgraded
// with the endpoint's token, the client turning the application's loop through `pump`.
inline ::testing::AssertionResult connect_client(app::Root& root,
                                                 std::optional<DevToolsClient>& socket,
                                                 std::optional<ProtocolClient>& client,
                                                 ProtocolClient::Pump pump) {
  auto endpoint = app::start_devtools_endpoint(root.sender);
  if (!endpoint) return ::testing::AssertionFailure() << endpoint.error();
  root.devtools->outbox = endpoint->outbox;
  socket.emplace(endpoint->port);
  const std::string upgraded = socket->upgrade("/devtools/browser/" + endpoint->token);
  if (!upgraded.starts_with("HTTP/1.1 101"))
    return ::testing::AssertionFailure() << "the upgrade was answered " << upgraded;
  client.emplace(*socket, std::move(pump));
  return ::testing::AssertionSuccess();
}

// The text at `pointer` of a message, empty when it is none or no text.
inline std::string text_at(const std::optional<json::Value>& message, std::string_view pointer) {
  const json::Value* v = message ? message->pointer(pointer) : nullptr;
  return v && v->is_string() ? v->as_string() : std::string();
}

}  // namespace apptest
