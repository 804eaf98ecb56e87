#pragma once
// A root whose DevTools requests are answered into the queue of connection 1 (and of the other
// connections the test connects), which the test reads; pages come from one answering layer (the
// pages made are kept), and delayed messages are kept for the test to post.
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

namespace apptest {

template <class Layer = AnsweringPageLayer>
class DevToolsRequestFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    root.model.active_session_id = "ses_a";
    app::sync_browser_to_active_session(root);
    root.devtools->outbox = std::make_shared<app::DevToolsOutbox>();
    connect(1);
    root.browser->make_page =
        [this](std::uint64_t tab,
               const std::string& url) -> std::expected<app::PageHandle, std::string> {
      made.emplace_back(tab, url);
      return std::make_shared<app::BrowserPage>(layer);
    };
    root.browser_tools->post_later = [this](std::chrono::milliseconds, app::AppMessage m) {
      later.push_back(std::move(m));
    };
  }
  void request(std::string_view text, std::uint64_t connection = 1) {
    app::handle_app_message(root, app::message::Cdp{connection, std::nullopt, *json::parse(text)});
    drain();
  }
  void drain() {
    while (auto m = channel.second.try_recv()) app::handle_app_message(root, std::move(*m));
  }
  // Posts the delayed messages (and those they delay in turn), at most `rounds` times.
  void post_later(int rounds = 1) {
    for (int i = 0; i < rounds && !later.empty(); ++i) {
      auto due = std::exchange(later, {});
      for (auto& m : due) app::handle_app_message(root, std::move(m));
      drain();
    }
  }
  void connect(std::uint64_t connection) {
    root.devtools->outbox->connections[connection] = std::make_shared<app::DevToolsQueue>();
  }
  // What the connection was sent since the last look.
  std::vector<std::string> sent(std::uint64_t connection = 1) {
    const std::shared_ptr<app::DevToolsQueue> queue =
        root.devtools->outbox->connections.at(connection);
    queue->close();
    std::vector<std::string> out;
    while (auto t = queue->pop()) out.push_back(std::move(*t));
    connect(connection);
    return out;
  }
  std::string attach(std::uint64_t tab) {
    request(fmt::format(
        R"({{"id":1,"method":"Target.attachToTarget","params":{{"targetId":"tab-{}"}}}})", tab));
    auto answer = json::parse(sent().back());
    return answer->pointer("/result/sessionId")->as_string();
  }
  std::string attach() { return attach(root.browser->current_tab); }

  std::pair<app::AppMessageSender, app::AppMessageReceiver> channel =
      ui::channel<app::AppMessage>();
  app::Root root{app::AppModel{}, channel.first};
  std::shared_ptr<Layer> layer = std::make_shared<Layer>();
  // The pages made, each by its tab and the address it was made at.
  std::vector<std::pair<std::uint64_t, std::string>> made;
  std::vector<app::AppMessage> later;
};

}  // namespace apptest
