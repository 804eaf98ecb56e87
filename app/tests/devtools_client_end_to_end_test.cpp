// A raw DevTools client drives the running window's browser from end to end, over the endpoint's
// websocket, its pages made by the page process as the application makes them: it opens a tab,
// navigates it, evaluates in it, clicks and types into it, takes its picture, answers the dialog
// its page shows, follows the window the page opens and closes the tabs. Each answer and event
// is held against what the window shows.
// ctest: run alone
#include "app/src/browser/browser_tabs.h"
#include "app/src/core/cdp_state.h"
#include "app/src/core/root.h"
#include "app/src/devtools/cdp_events.h"
#include "app/src/devtools/cdp_server.h"
#include "app/tests/chromium_site.h"
#include "app/tests/devtools_protocol_client.h"
#include "app/tests/support/model_window.h"
#include "quelvarine/src/blocking/transcript/data_url.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace std::chrono_literals;

// A bound on waiting, not a speed check: a page process started on a loaded machine has taken
// over ten seconds to paint its first page.
constexpr auto kPageWait = std::chrono::milliseconds(90s);

constexpr std::string_view kForm =
    "<title>Form</title><body style='margin:0'>"
    "<input style='display:block;width:300px;height:30px' oninput='document.title = this.value'>"
    "<a href='/second' target='_blank' style='display:block;height:60px'>orchard</a>";
constexpr std::string_view kOrchard = "<title>Orchard</title><p>Trees</p>";

class DevToolsClientEndToEnd : public apptest::ModelWindow {
 protected:
  void SetUp() override {
    if (!apptest::chromium_installed()) GTEST_SKIP() << "chromium is not installed";
    ModelWindow::SetUp();
    open(ui::headless::Rendering::Pixels, ui::Appearance::Light);
    root().browser->page_process = true;
    ASSERT_TRUE(apptest::connect_client(
        root(), socket_, client_,
        [this](const std::function<bool()>& done, std::chrono::milliseconds limit) {
          return win_->pump_until(done, limit);
        }));
  }
  void fill(app::AppModel& m) override { m.panes.rail = false; }
  app::Root& root() { return win_->root(); }

  // The tab strip's summary of a tab, as the window draws it.
  const app::BrowserTab* shown_tab(std::uint64_t tab) {
    redraw();
    const auto& tabs = model().browser_tabs;
    const auto it = std::ranges::find(tabs, tab, &app::BrowserTab::id);
    return it == tabs.end() || !shown("browser-tab-" + std::to_string(tab)) ? nullptr : &*it;
  }
  bool titled(std::uint64_t tab, std::string_view title) {
    return win_->pump_until(
        [&] {
          const app::BrowserTab* t = shown_tab(tab);
          return t && t->title == title;
        },
        kPageWait);
  }
  std::optional<json::Value> evaluate(const std::string& session, std::string_view expression) {
    json::Value params = json::Value::object();
    params.set("expression", std::string(expression));
    params.set("returnByValue", true);
    return client_->ask("Runtime.evaluate", json::write(params), session);
  }
  void click(const std::string& session, int x, int y) {
    for (std::string_view type : {"mousePressed", "mouseReleased"}) {
      const auto done = client_->ask(
          "Input.dispatchMouseEvent",
          fmt::format(R"({{"type":"{}","x":{},"y":{},"button":"left","clickCount":1}})", type, x,
                      y),
          session);
      ASSERT_TRUE(done && done->find("result")) << (done ? json::write(*done) : "");
    }
  }

  std::optional<apptest::DevToolsClient> socket_;
  std::optional<apptest::ProtocolClient> client_;
};

TEST_F(DevToolsClientEndToEnd, AClientOpensDrivesAndClosesATabAsTheWindowShowsIt) {
  const apptest::LoopbackSite site{std::string(kForm), std::string(kOrchard)};
  ASSERT_TRUE(client_->ask("Target.setDiscoverTargets", R"({"discover":true})"));
  client_->events.clear();

  // Open: the new target is the tab the window shows.
  const auto made = client_->ask("Target.createTarget", R"({"url":"about:blank"})");
  const auto tab = app::parse_target_id(apptest::text_at(made, "/result/targetId"));
  ASSERT_TRUE(tab) << (made ? json::write(*made) : "");
  const std::string target = fmt::format("tab-{}", *tab);
  EXPECT_TRUE(client_->event("Target.targetCreated", [&](const json::Value& e) {
    return apptest::text_at(e, "/params/targetInfo/targetId") == target;
  }));
  EXPECT_EQ(root().browser->current_tab, *tab);
  EXPECT_EQ(model().panes.right, "browser");
  EXPECT_TRUE(shown_tab(*tab));
  const std::string session = apptest::text_at(
      client_->ask("Target.attachToTarget", fmt::format(R"({{"targetId":"{}"}})", target)),
      "/result/sessionId");
  ASSERT_FALSE(session.empty());

  // Navigate: answered once the page took the address; its load is told and the strip shows it.
  const auto navigated =
      client_->ask("Page.navigate", fmt::format(R"({{"url":"{}/"}})", site.url()), session);
  EXPECT_EQ(apptest::text_at(navigated, "/result/loaderId"), fmt::format("L{}", *tab))
      << (navigated ? json::write(*navigated) : "");
  EXPECT_TRUE(client_->event("Page.loadEventFired"));
  ASSERT_TRUE(titled(*tab, "Form"));
  EXPECT_EQ(apptest::text_at(evaluate(session, "document.title"), "/result/result/value"), "Form");

  // Click into the field and type, a key at a time: the page's title follows the field.
  click(session, 20, 15);
  for (const char c : std::string_view("hi there")) {
    const std::string key(1, c);
    for (std::string_view type : {"keyDown", "keyUp"})
      ASSERT_TRUE(client_->ask(
          "Input.dispatchKeyEvent",
          fmt::format(R"({{"type":"{}","key":"{}","text":"{}"}})", type, key, key), session));
  }
  ASSERT_TRUE(titled(*tab, "hi there"));
  EXPECT_EQ(apptest::text_at(evaluate(session, "document.querySelector('input').value"),
                             "/result/result/value"),
            "hi there");

  // The picture is of the page as the pane lays it out, once the page has taken the pane's size
  // (the loading bar above it has gone).
  const auto area = w().bounds("browser-page");
  ASSERT_TRUE(area);
  const std::string pane_size = fmt::format("{},{}", std::lround(area->size.width.value),
                                            std::lround(area->size.height.value));
  auto page_size = [&] {
    return apptest::text_at(evaluate(session, "innerWidth + ',' + innerHeight"),
                            "/result/result/value");
  };
  const auto until = std::chrono::steady_clock::now() + kPageWait;
  std::string size = page_size();
  while (size != pane_size && std::chrono::steady_clock::now() < until) size = page_size();
  ASSERT_EQ(size, pane_size);
  const auto shot = client_->ask("Page.captureScreenshot", "{}", session);
  const auto png = quelvarine::decode_base64(apptest::text_at(shot, "/result/data"));
  ASSERT_TRUE(png && png->size() > 24) << (shot ? json::write(*shot) : "");
  auto be32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>((*png)[at + i]);
    return v;
  };
  EXPECT_EQ(be32(16), static_cast<std::uint32_t>(std::lround(area->size.width.value)));
  EXPECT_EQ(be32(20), static_cast<std::uint32_t>(std::lround(area->size.height.value)));

  // A dialog: told, drawn over the page, answered, gone from both.
  ASSERT_TRUE(evaluate(session, "setTimeout(() => alert('Saved'), 0)"));
  const auto opening = client_->event("Page.javascriptDialogOpening");
  EXPECT_EQ(apptest::text_at(opening, "/params/message"), "Saved");
  EXPECT_TRUE(win_->pump_until([&] { return shown("browser-dialog-message"); }));
  const auto answered = client_->ask("Page.handleJavaScriptDialog", R"({"accept":true})", session);
  EXPECT_TRUE(answered && answered->find("result")) << (answered ? json::write(*answered) : "");
  EXPECT_TRUE(client_->event("Page.javascriptDialogClosed"));
  EXPECT_TRUE(win_->pump_until([&] { return !shown("browser-dialog"); }));

  // A window the page opens: a target naming its opener, the tab the window shows next.
  click(session, 20, 60);
  const auto popup_made = client_->event("Target.targetCreated", [&](const json::Value& e) {
    return apptest::text_at(e, "/params/targetInfo/openerId") == target;
  });
  const auto popup =
      app::parse_target_id(apptest::text_at(popup_made, "/params/targetInfo/targetId"));
  ASSERT_TRUE(popup);
  ASSERT_TRUE(titled(*popup, "Orchard"));
  EXPECT_EQ(root().browser->current_tab, *popup);
  const std::string in_popup = apptest::text_at(
      client_->ask("Target.attachToTarget", fmt::format(R"({{"targetId":"tab-{}"}})", *popup)),
      "/result/sessionId");
  EXPECT_EQ(apptest::text_at(evaluate(in_popup, "document.title"), "/result/result/value"),
            "Orchard");

  // Close both: each leaves the strip, and the clients hear so.
  for (const std::uint64_t closing : {*popup, *tab}) {
    const auto closed =
        client_->ask("Target.closeTarget", fmt::format(R"({{"targetId":"tab-{}"}})", closing));
    EXPECT_EQ(closed ? json::write(*closed->pointer("/result")) : "", R"({"success":true})");
    EXPECT_TRUE(client_->event("Target.targetDestroyed", [&](const json::Value& e) {
      return apptest::text_at(e, "/params/targetId") == fmt::format("tab-{}", closing);
    }));
    EXPECT_FALSE(shown_tab(closing));
  }
  EXPECT_EQ(model().browser_tabs.size(), 1u) << "the blank tab the window began with";
}

}  // namespace
