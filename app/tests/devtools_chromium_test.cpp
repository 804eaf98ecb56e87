// The endpoint in front of the real page process: a client over loopback attaches to a tab whose
// page Chromium draws, reads the page's history and layout, takes a picture of it and jumps back
// in its history.
// ctest: run alone
#include "app/src/browser/chromium_browser.h"
#include "app/src/core/browser_tool_state.h"
#include "app/src/core/cdp_state.h"
#include "app/src/core/handle_app_message.h"
#include "app/src/core/root.h"
#include "app/src/devtools/cdp_server.h"
#include "app/src/views/browser/browser_root.h"
#include "app/tests/chromium_site.h"
#include "app/tests/devtools_client.h"
#include "json/src/reader.h"
#include "json/src/writer.h"
#include "quelvarine/src/blocking/transcript/data_url.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

TEST(DevToolsChromium, AClientReadsHistoryAndLayoutTakesAPictureAndGoesBack) {
  if (!apptest::chromium_installed()) GTEST_SKIP() << "chromium is not installed";
  const apptest::LoopbackSite served("<title>First</title><p>One</p>",
                                     "<title>Second</title><p>Two</p>");
  const std::string& site = served.url();

  std::atomic<bool> woken{false};
  auto started = apptest::start_chromium(woken);
  ASSERT_TRUE(started) << started.error();
  std::shared_ptr<app::ChromiumBrowser> browser = *started;

  auto channel = ui::channel<app::AppMessage>();
  app::Root root{app::AppModel{}, channel.first};
  root.model.active_session_id = "ses_a";
  app::sync_browser_to_active_session(root);
  std::vector<app::AppMessage> later;
  root.browser_tools->post_later = [&](std::chrono::milliseconds, app::AppMessage m) {
    later.push_back(std::move(m));
  };
  auto endpoint = app::start_devtools_endpoint(root.sender);
  ASSERT_TRUE(endpoint) << endpoint.error();
  root.devtools->outbox = endpoint->outbox;

  std::vector<std::string> loaded;
  const std::uint64_t tab = root.browser->current_tab;
  root.model.browser->url = site + "/";
  app::apply_made_page(root, tab,
                       std::make_shared<app::BrowserPage>(browser->make_page(tab, site + "/")));
  app::place_browser_page(*root.browser->current_page, app::PageBounds{0, 0, 400, 300}, true);
  // The application's loop in small: page answers, messages, delayed messages.
  auto turn = [&] {
    if (woken.exchange(false))
      browser->pump([&](std::uint64_t, const json::Value& e) {
        const std::string type = e.find("type")->as_string();
        if (type == "loaded") loaded.push_back(e.find("url")->as_string());
      });
    while (auto m = channel.second.try_recv()) app::handle_app_message(root, std::move(*m));
    for (auto& m : std::exchange(later, {})) app::handle_app_message(root, std::move(m));
  };
  auto until = [&](const std::function<bool()>& done,
                   std::chrono::seconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      turn();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  };
  auto seen = [](const std::vector<std::string>& list, const std::string& text) {
    return std::ranges::find(list, text) != list.end();
  };
  // A loaded machine takes its time over the page process's first page.
  ASSERT_TRUE(until([&] { return seen(loaded, site + "/"); }, std::chrono::seconds(60)));
  root.browser->current_page->layer->load(site + "/second");
  ASSERT_TRUE(until([&] { return seen(loaded, site + "/second"); }));

  apptest::DevToolsClient client(endpoint->port);
  ASSERT_TRUE(client.upgrade("/devtools/browser/" + endpoint->token).starts_with("HTTP/1.1 101"));
  // Sends one request and gives its answer, reading past events.
  auto ask = [&](const std::string& text) -> std::optional<json::Value> {
    const json::Value sent = *json::parse(text);
    if (!client.send_text(text)) return std::nullopt;
    std::optional<json::Value> answer;
    until([&] {
      while (auto f = client.read_frame(std::chrono::milliseconds(1))) {
        auto v = json::parse(f->payload);
        if (v && v->find("id") && json::write(*v->find("id")) == json::write(*sent.find("id")))
          answer = std::move(*v);
      }
      return answer.has_value();
    });
    return answer;
  };
  const auto attached = ask(fmt::format(
      R"({{"id":1,"method":"Target.attachToTarget","params":{{"targetId":"tab-{}"}}}})", tab));
  ASSERT_TRUE(attached && attached->pointer("/result/sessionId"));
  const std::string session = attached->pointer("/result/sessionId")->as_string();
  auto through = [&](int id, std::string_view method, std::string_view params = "{}") {
    return ask(fmt::format(R"({{"id":{},"sessionId":"{}","method":"{}","params":{}}})", id, session,
                           method, params));
  };

  const auto history = through(2, "Page.getNavigationHistory");
  ASSERT_TRUE(history);
  // Chromium may keep the blank page the tab began with as a first entry.
  const json::Value* entries = history->pointer("/result/entries");
  ASSERT_TRUE(entries && entries->is_array() && entries->as_array().size() >= 2)
      << json::write(*history);
  const auto& list = entries->as_array();
  const std::size_t first = list.size() - 2;
  EXPECT_EQ(json::write(*history->pointer("/result/currentIndex")), std::to_string(first + 1))
      << json::write(*history);
  EXPECT_EQ(list[first].find("url")->as_string(), site + "/");
  EXPECT_EQ(list[first + 1].find("title")->as_string(), "Second");

  const auto metrics = through(3, "Page.getLayoutMetrics");
  ASSERT_TRUE(metrics && metrics->pointer("/result/cssVisualViewport/clientWidth"))
      << (metrics ? json::write(*metrics) : "");
  EXPECT_EQ(metrics->pointer("/result/cssVisualViewport/clientWidth")->to_f64(), 400);
  EXPECT_EQ(metrics->pointer("/result/cssVisualViewport/clientHeight")->to_f64(), 300);

  const auto shot = through(4, "Page.captureScreenshot");
  ASSERT_TRUE(shot && shot->pointer("/result/data")) << (shot ? json::write(*shot) : "");
  const auto png = quelvarine::decode_base64(shot->pointer("/result/data")->as_string());
  ASSERT_TRUE(png);
  EXPECT_EQ(png->substr(1, 3), "PNG");

  loaded.clear();
  const auto back =
      through(5, "Page.navigateToHistoryEntry", fmt::format(R"({{"entryId":{}}})", first));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->find("result")) << json::write(*back);
  EXPECT_TRUE(until([&] { return seen(loaded, site + "/"); }));
}

}  // namespace
