// The browser pane on the headless backend, driven by element id and keystroke: Ctrl+Shift+B,
// the address field, tabs, history buttons and links of a page's text fetched from a loopback
// server (no page layer here, so pages are shown as text). Frames in light and dark.
#include "app/src/browser/browser_tabs.h"
#include "app/src/core/feature_wiring.h"
#include "app/src/core/root.h"
#include "app/src/views/browser/browser_pane.h"
#include "app/src/views/browser/browser_root.h"
#include "app/src/views/browser/tools/tab_page_events.h"
#include "app/tests/support/model_window.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

namespace {

class WindowBrowser : public apptest::ModelWindow {
 protected:
  void SetUp() override {
    server_.Get("/", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(
          "<title>Garden notes</title><h1>Garden notes</h1><p>Plant in spring. Read the "
          "<a href='/beds'>raised beds</a> page.</p><ul><li>Water daily</li><li>Mulch</li></ul>"
          "<pre>soil: loam\nph: 6.5</pre>",
          "text/html");
    });
    server_.Get("/beds", [](const httplib::Request&, httplib::Response& r) {
      r.set_content("<title>Raised beds</title><p>Cedar lasts longest.</p>", "text/html");
    });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
    server_.Get("/long", [](const httplib::Request&, httplib::Response& r) {
      r.set_content("<title>A page whose title runs well past what any tab can hold</title><p>x",
                    "text/html");
    });
    // Bound is listening: a request made before the accept loop runs waits in the backlog.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    ModelWindow::SetUp();
  }
  void TearDown() override {
    ModelWindow::TearDown();
    server_.stop();
    thread_.join();
  }
  void fill(app::AppModel&) override {}

  std::string site() { return "127.0.0.1:" + std::to_string(port_); }
  app::Root& root() { return win_->root(); }
  bool click(const std::string& id) {
    const bool hit = w().click(id);
    redraw();
    return hit;
  }
  void keys(std::string_view k) {
    w().keystrokes(k);
    redraw();
  }
  void go(std::string_view typed) {
    ASSERT_TRUE(click("browser-url"));
    keys("ctrl-a");
    w().type_text(typed);
    keys("enter");
  }
  bool settled(std::string_view status) {
    return win_->pump_until([&] { return model().browser && model().browser->status == status; });
  }
  std::string state_url() { return model().browser ? model().browser->url : ""; }
  // What the pane's address field holds.
  std::string address() {
    ui::App& app = win_->test_app().app();
    const auto& pane = root().view.browser_pane.entity;
    if (!pane || !pane->read(app).address) return "<no field>";
    return app::text_field_text(*pane->read(app).address, app);
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

TEST_F(WindowBrowser, APageTypedIntoTheAddressFieldIsShownAsTextWithItsLinks) {
  keys("ctrl-shift-b");
  EXPECT_EQ(model().panes.right, "browser");
  EXPECT_TRUE(shown("browser-start")) << "a blank tab shows the start page";
  EXPECT_TRUE(shown("browser-new-tab"));
  EXPECT_FALSE(shown("browser-loading"));

  go("ftp://files.example.org");
  EXPECT_EQ(model().browser->status, "error");
  EXPECT_EQ(model().browser->message, "only http and https pages can be shown, not ftp:");
  EXPECT_EQ(state_url(), "") << "a refused address loads nothing";

  go(site());
  EXPECT_TRUE(state_url().starts_with("http://" + site()))
      << "a local host with a port is opened over http: " << state_url();
  ASSERT_TRUE(settled("loaded")) << "the page text arrives from the fetch";
  redraw();
  EXPECT_TRUE(root().browser->page_failure) << "no page layer here: the pane shows text";
  EXPECT_TRUE(shown("browser-title"));
  EXPECT_TRUE(shown("browser-block-1")) << "the paragraph with a link";
  EXPECT_EQ(app::browser_pane_label(root()), "Browser: Garden notes");
  ASSERT_EQ(model().browser_tabs.size(), 1u);
  EXPECT_EQ(model().browser_tabs[0].title, "Garden notes");

  // The link's text sits after "Plant in spring. Read the ": click its middle.
  const auto block = w().bounds("browser-block-1");
  ASSERT_TRUE(block);
  bool opened = false;
  for (float x = block->left().value + 4; x < block->right().value && !opened; x += 6) {
    w().click(ui::Point{ui::px(x), block->origin.y + ui::px(8)});
    redraw();
    opened = state_url().ends_with("/beds");
  }
  ASSERT_TRUE(opened) << "a click on the link opens it in the tab";
  ASSERT_TRUE(settled("loaded"));
  EXPECT_EQ(model().browser->title, "Raised beds");

  ASSERT_TRUE(click("browser-back"));
  EXPECT_EQ(state_url(), "http://" + site() + "/");
  ASSERT_TRUE(settled("loaded"));
  ASSERT_TRUE(click("browser-forward"));
  EXPECT_TRUE(state_url().ends_with("/beds"));
  ASSERT_TRUE(settled("loaded"));

  go(site() + "/missing");
  ASSERT_TRUE(settled("error"));
  redraw();
  EXPECT_EQ(model().browser->message, "http://" + site() + "/missing answered HTTP 404 Not Found");
  EXPECT_TRUE(shown("browser-status"));
}

TEST_F(WindowBrowser, TabsOpenSwitchAndCloseFromTheStrip) {
  keys("ctrl-shift-b");
  go(site());
  ASSERT_TRUE(settled("loaded"));
  ASSERT_TRUE(click("browser-new-tab"));
  redraw();
  ASSERT_EQ(model().browser_tabs.size(), 2u);
  EXPECT_TRUE(shown("browser-start"));
  EXPECT_EQ(state_url(), "");
  w().type_text(site() + "/beds");
  keys("enter");
  EXPECT_TRUE(state_url().ends_with("/beds")) << "the new tab's address field has the keyboard";
  ASSERT_TRUE(settled("loaded"));
  redraw();

  ASSERT_TRUE(click("browser-tab-0"));
  EXPECT_EQ(root().browser->current_tab, 0u);
  EXPECT_EQ(model().browser->title, "Garden notes");
  ASSERT_TRUE(click("browser-tab-close-0"));
  redraw();
  ASSERT_EQ(model().browser_tabs.size(), 1u);
  EXPECT_EQ(model().browser_tabs[0].id, 1u);
  ASSERT_TRUE(click("browser-close"));
  EXPECT_EQ(model().panes.right, "none");
  keys("ctrl-shift-b");
  EXPECT_EQ(root().browser->current_tab, 1u) << "the tab is still there when the pane comes back";
}

// However many tabs there are, the strip keeps them inside it, clear of its buttons: the others
// shrink (their titles cut short) and, past that, the strip scrolls to the current tab, which is
// always whole, and a mouse's wheel scrolls it. Frames in light and dark.
TEST_F(WindowBrowser, ManyTabsStayInsideTheStripWithTheCurrentOneWhole) {
  for (const auto appearance : {ui::Appearance::Light, ui::Appearance::Dark}) {
    open(ui::headless::Rendering::Pixels, appearance);
    keys("ctrl-shift-b");
    go(site() + "/long");
    ASSERT_TRUE(settled("loaded"));
    for (int i = 0; i < 12; ++i) {
      ASSERT_TRUE(click("browser-new-tab"));
      w().type_text(site() + "/long");
      keys("enter");
      ASSERT_TRUE(settled("loaded")) << "tab " << i << " at " << state_url();
    }
    redraw();
    const auto strip = w().bounds("browser-tabs");
    const auto buttons = w().bounds("browser-external");
    ASSERT_TRUE(strip && buttons);
    auto whole_button = [&](const std::string& id) -> ::testing::AssertionResult {
      const auto b = w().bounds(id);
      if (!b) return ::testing::AssertionFailure() << id << " is not drawn";
      if (b->left() < strip->left() || b->right() > buttons->left())
        return ::testing::AssertionFailure()
               << id << " runs from " << b->left().value << " to " << b->right().value
               << ", the strip from " << strip->left().value << " to " << buttons->left().value;
      return ::testing::AssertionSuccess();
    };
    auto whole = [&](std::uint64_t tab) -> ::testing::AssertionResult {
      const auto b = w().bounds("browser-tab-" + std::to_string(tab));
      if (!b) return ::testing::AssertionFailure() << "tab " << tab << " is not drawn";
      if (b->left() < strip->left() || b->right() > strip->right() || b->right() > buttons->left())
        return ::testing::AssertionFailure()
               << "tab " << tab << " runs from " << b->left().value << " to " << b->right().value
               << ", the strip from " << strip->left().value << " to " << strip->right().value;
      return ::testing::AssertionSuccess();
    };
    ASSERT_EQ(model().browser_tabs.size(), 13u);
    win_->pump_until([&] { return static_cast<bool>(whole(root().browser->current_tab)); });
    EXPECT_TRUE(whole(root().browser->current_tab));
    EXPECT_TRUE(whole_button("browser-new-tab"));
    const std::string name =
        appearance == ui::Appearance::Dark ? "browser-tabs-dark.png" : "browser-tabs-light.png";
    EXPECT_TRUE(w().write_png(std::string(QV_BUILD_DIR) + "/" + name));
    // The wheel of a mouse that turns only up and down brings the first tab, scrolled out of the
    // strip, back into it, where the person clicks it.
    ASSERT_FALSE(whole(0));
    for (int turn = 0; turn < 40 && !whole(0); ++turn) {
      ASSERT_TRUE(w().wheel("browser-tabs", 1));
      redraw();
    }
    ASSERT_TRUE(whole(0));
    ASSERT_TRUE(click("browser-tab-0"));
    EXPECT_EQ(root().browser->current_tab, 0u);
    // The last tab, scrolled out of the strip, comes back whole when it is made current.
    ASSERT_TRUE(app::switch_browser_tab(root(), 12));
    app::refresh_state(root());
    redraw();
    EXPECT_EQ(root().browser->current_tab, 12u);
    // The strip is laid out with the tab made current, then scrolled to it.
    win_->pump_until([&] { return static_cast<bool>(whole(12)); });
    EXPECT_TRUE(whole(12));
  }
}

// A load the page reports while the person types an address (a late one, a script's) leaves
// what they type in the field; once they have gone there, the field follows the page again.
TEST_F(WindowBrowser, WhatThePersonTypesIntoTheAddressFieldStaysWhileThePageLoads) {
  keys("ctrl-shift-b");
  go(site());
  ASSERT_TRUE(settled("loaded"));
  ASSERT_TRUE(click("browser-url"));
  w().type_text(site() + "/be");
  redraw();
  const std::uint64_t tab = root().browser->current_tab;
  win_->post(app::page_event_message(tab, app::PageEventKind::LoadStarted, state_url()));
  ASSERT_TRUE(settled("loading"));
  redraw();
  EXPECT_EQ(address(), site() + "/be");
  w().type_text("ds");
  keys("enter");
  ASSERT_TRUE(win_->pump_until([&] { return state_url().ends_with("/beds"); }))
      << "the tab went to " << state_url();
  ASSERT_TRUE(settled("loaded"));
  EXPECT_EQ(address(), state_url());
}

// The click takes the whole address to be typed over; a load the page reports before the first
// key (of the page shown, or of one it went on to) leaves it taken whole.
TEST_F(WindowBrowser, ALoadBeforeTheFirstKeyLeavesTheClickedAddressTakenWhole) {
  keys("ctrl-shift-b");
  go(site());
  ASSERT_TRUE(settled("loaded"));
  const std::uint64_t tab = root().browser->current_tab;
  for (const std::string& loaded : {state_url(), "http://" + site() + "/beds"}) {
    SCOPED_TRACE(loaded);
    ASSERT_TRUE(click("browser-url"));
    win_->post(app::page_event_message(tab, app::PageEventKind::LoadFinished, loaded));
    ASSERT_TRUE(win_->pump_until([&] {
      redraw();
      return address() == loaded;
    }));
    w().type_text("elsewhere");
    redraw();
    EXPECT_EQ(address(), "elsewhere");
    keys("escape");
  }
}

TEST_F(WindowBrowser, EscapeInTheAddressFieldGivesItBackThePagesAddress) {
  keys("ctrl-shift-b");
  go(site());
  ASSERT_TRUE(settled("loaded"));
  redraw();
  ASSERT_EQ(address(), state_url());
  ASSERT_TRUE(click("browser-url"));
  w().type_text("elsewhere");
  redraw();
  ASSERT_EQ(address(), "elsewhere") << "the click took the whole address";
  keys("escape");
  EXPECT_EQ(address(), state_url()) << "what was typed is given up";
  EXPECT_EQ(model().panes.right, "browser");
}

TEST_F(WindowBrowser, ThePaneIsDrawnInLightAndDark) {
  for (const auto appearance : {ui::Appearance::Light, ui::Appearance::Dark}) {
    open(ui::headless::Rendering::Pixels, appearance);
    keys("ctrl-shift-b");
    go(site());
    ASSERT_TRUE(settled("loaded"));
    redraw();
    const std::string name =
        appearance == ui::Appearance::Dark ? "browser-pane-dark.png" : "browser-pane-light.png";
    EXPECT_TRUE(w().write_png(std::string(QV_BUILD_DIR) + "/" + name));
  }
}

}  // namespace
