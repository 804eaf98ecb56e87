#pragma once
// A DevTools connection to the UI thread's request handler with a page that answers at once:
// requests go in as `Cdp` messages, answers are read from the connection's queue, and the timed
// tasks wait on a clock the test moves by hand.
#include "app/src/core/browser_tool_state.h"
#include "app/src/core/cdp_state.h"
#include "app/src/core/handle_app_message.h"
#include "app/src/core/root.h"
#include "app/src/devtools/cdp.h"
#include "app/src/devtools/cdp_server.h"
#include "app/src/views/browser/browser_root.h"
#include "app/tests/browser_tool_fake_page.h"
#include "json/src/reader.h"
#include "json/src/writer.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <deque>

namespace apptest {

class DevToolsSession : public ::testing::Test {
 protected:
  void SetUp() override {
    root.model.active_session_id = "ses_a";
    app::sync_browser_to_active_session(root);
    root.model.browser->url = "http://site.test/";
    root.devtools->outbox = std::make_shared<app::DevToolsOutbox>();
    root.devtools->outbox->connections[1] = queue;
    root.browser->make_page =
        [this](std::uint64_t, const std::string&) -> std::expected<app::PageHandle, std::string> {
      auto page = std::make_shared<app::BrowserPage>(layer);
      page->visible = true;
      return page;
    };
    root.browser_tools->post_later = [this](std::chrono::milliseconds d, app::AppMessage m) {
      later.emplace_back(clock + d, std::move(m));
    };
    session = attach();
  }
  void request(std::string_view text) {
    app::handle_app_message(root, app::message::Cdp{1, std::nullopt, *json::parse(text)});
    drain();
  }
  // A request through the attached session: `{"id":N,"method":M,"params":P}` plus its sessionId.
  void call(int id, std::string_view method, std::string_view params = "{}") {
    request(fmt::format(R"({{"id":{},"sessionId":"{}","method":"{}","params":{}}})", id, session,
                        method, params));
    // The first request of a session waits for its page to be made.
    if (later.size() == 1 && get_if<app::message::Cdp>(&later.front().second) != nullptr) {
      clock = later.front().first;
      app::AppMessage m = std::move(later.front().second);
      later.pop_front();
      app::handle_app_message(root, std::move(m));
      drain();
    }
  }
  // Runs the earliest waiting timer, moving the clock to its time.
  bool run_next_timer() {
    if (later.empty()) return false;
    auto first = std::ranges::min_element(later, {}, [](const auto& e) { return e.first; });
    clock = std::max(clock, first->first);
    app::AppMessage m = std::move(first->second);
    later.erase(first);
    app::handle_app_message(root, std::move(m));
    drain();
    return true;
  }
  std::vector<std::string> sent() {
    queue->close();
    std::vector<std::string> out;
    while (auto t = queue->pop()) out.push_back(std::move(*t));
    queue = std::make_shared<app::DevToolsQueue>();
    root.devtools->outbox->connections[1] = queue;
    return out;
  }
  // The answer the session's request got, without its id and sessionId.
  std::string answer_of(const std::string& message) {
    json::Value v = *json::parse(message);
    v.as_object().erase("id");
    v.as_object().erase("sessionId");
    return json::write(v);
  }
  std::vector<std::string> answers() {
    std::vector<std::string> out;
    for (const std::string& m : sent()) out.push_back(answer_of(m));
    return out;
  }

  std::pair<app::AppMessageSender, app::AppMessageReceiver> channel =
      ui::channel<app::AppMessage>();
  app::Root root{app::AppModel{}, channel.first};
  std::shared_ptr<AnsweringPageLayer> layer = std::make_shared<AnsweringPageLayer>();
  std::shared_ptr<app::DevToolsQueue> queue = std::make_shared<app::DevToolsQueue>();
  std::chrono::steady_clock::time_point clock{};
  std::deque<std::pair<std::chrono::steady_clock::time_point, app::AppMessage>> later;
  std::string session;

 private:
  void drain() {
    while (auto m = channel.second.try_recv()) app::handle_app_message(root, std::move(*m));
  }
  std::string attach() {
    request(fmt::format(
        R"({{"id":1,"method":"Target.attachToTarget","params":{{"targetId":"tab-{}"}}}})",
        root.browser->current_tab));
    auto got = sent();
    return json::parse(got.back())->pointer("/result/sessionId")->as_string();
  }
};

}  // namespace apptest
