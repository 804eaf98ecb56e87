// The browser's tabs: one tab's history, opening, switching and closing tabs, following the
// active session, and the page made for a tab, against a page layer that records what it is
// asked.
#include "app/src/browser/page_fetch.h"
#include "app/src/core/root.h"
#include "app/src/messages/app_message.h"
#include "app/src/views/browser/browser_root.h"
#include "app/tests/browser_fake_page.h"
#include "ui/src/channel.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Works on a bare state without tabs or a page. Going back moves the address being left onto the
// forward list, and both steps return false when their list is empty.
TEST(BrowserHistory, NavigatingStepsBackAndForwardKeepTheTwoHistories) {
  app::BrowserState s;
  app::browser_tab_navigate(s, "https://a.test");
  EXPECT_TRUE(s.back_history.empty()) << "a blank tab has nothing to go back to";
  // The counter grows with each navigation, even to the address already shown. That starts a new
  // load without adding a history entry, and a late answer can be told from a current one by its
  // number.
  const std::uint64_t before = s.navigation;
  app::browser_tab_navigate(s, "https://a.test");
  EXPECT_TRUE(s.back_history.empty());
  EXPECT_EQ(s.navigation, before + 1) << "the same address loads again";
  app::browser_tab_navigate(s, "https://b.test");
  EXPECT_EQ(s.back_history, std::vector<std::string>{"https://a.test"});
  EXPECT_FALSE(app::browser_tab_go_forward(s));
  ASSERT_TRUE(app::browser_tab_go_back(s));
  EXPECT_EQ(s.url, "https://a.test");
  EXPECT_EQ(s.status, "loading");
  EXPECT_EQ(s.forward_history, std::vector<std::string>{"https://b.test"});
  EXPECT_FALSE(app::browser_tab_go_back(s));
  app::browser_tab_navigate(s, "https://c.test");
  EXPECT_TRUE(s.forward_history.empty()) << "a new navigation drops the way forward";
}

// The current tab's state lives in `root.model.browser`, the other tabs' states in
// `b.parked_tabs`. Tests must therefore look in the place that fits whether a tab is current.
class BrowserTabs : public ::testing::Test {
 protected:
  // Declared before `root`, which is built from the sending end; members are initialised in
  // declaration order. The test keeps the receiving end, so it can read what the root asks for.
  std::pair<app::AppMessageSender, app::AppMessageReceiver> channel =
      ui::channel<app::AppMessage>();
  app::Root root{app::AppModel{}, channel.first};
  app::BrowserTabs& b = *root.browser;

  // Drains the channel and keeps the tab ids of the page requests, dropping other messages. A
  // second call therefore reports only requests made since the first.
  std::vector<std::uint64_t> made_pages() {
    std::vector<std::uint64_t> tabs;
    while (auto m = channel.second.try_recv())
      if (auto* make = get_if<app::message::MakeWeb>(&*m)) tabs.push_back(make->tab);
    return tabs;
  }
  // Setting the id alone does not change the tabs; the sync that follows parks the old session's
  // tabs and brings up those of the new one.
  void activate(std::optional<std::string> session) {
    root.model.active_session_id = std::move(session);
    app::sync_browser_to_active_session(root);
  }
  std::string url() { return root.model.browser ? root.model.browser->url : "<none>"; }
};

TEST_F(BrowserTabs, TabsOpenAfterTheCurrentOneAndClosingPicksTheNextOfItsSession) {
  ASSERT_TRUE(app::open_browser_tab(root, std::nullopt));
  ASSERT_TRUE(app::open_browser_tab(root, std::nullopt));
  // The root starts with tab 0, so the two opened here are 1 and 2.
  EXPECT_EQ(b.tab_order, (std::vector<std::uint64_t>{0, 1, 2}));
  ASSERT_TRUE(app::switch_browser_tab(root, 1));
  ASSERT_TRUE(app::open_browser_tab(root, "example.com"));
  // Tab 3 goes right after the current tab 1, not at the end: the order is by place, not by id.
  EXPECT_EQ(b.tab_order, (std::vector<std::uint64_t>{0, 1, 3, 2}));
  EXPECT_EQ(url(), "https://example.com");
  EXPECT_EQ(root.model.panes.right, "browser");
  EXPECT_EQ(app::open_browser_tab(root, "ftp://x.test").error(),
            "only http and https pages can be shown, not ftp:");
  EXPECT_EQ(b.tab_order.size(), 4u) << "a refused address opens nothing";

  // [0, 1, 3, 2] with 3 current: closing it shows 2, closing 2 shows 1 (the nearest before).
  ASSERT_TRUE(app::close_browser_tab(root, 3));
  EXPECT_EQ(b.current_tab, 2u);
  ASSERT_TRUE(app::close_browser_tab(root, 2));
  EXPECT_EQ(b.current_tab, 1u);
  ASSERT_TRUE(app::close_browser_tab(root, 0));
  EXPECT_EQ(b.current_tab, 1u) << "closing another tab keeps the current one";
  // Tab 0 was parked, so closing it must also drop its parked state, not just its place in the
  // order.
  EXPECT_FALSE(b.parked_tabs.contains(0));
  ASSERT_TRUE(app::close_browser_tab(root, 1));
  // Ids are not reused: 0 to 3 were given out, so the replacement is 4. The refused address above
  // took no id either.
  EXPECT_EQ(b.tab_order, std::vector<std::uint64_t>{4}) << "the last tab is replaced by a new one";
  EXPECT_EQ(app::switch_browser_tab(root, 3).error(), "no browser tab 3");
  EXPECT_EQ(app::close_browser_tab(root, 1).error(), "no browser tab 1");

  const std::vector<app::BrowserTab> infos = app::browser_tab_infos(root);
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0].title, "New tab");
  EXPECT_TRUE(infos[0].active);
}

TEST_F(BrowserTabs, EachSessionKeepsItsTabsAndABlankSessionLeavesNothingBehind) {
  // This gives tab 0 an address while no session is active, which is what saves it from being
  // discarded at the switch below.
  ASSERT_TRUE(app::navigate_browser_tab(root, "a.test"));
  activate("ses_a");
  EXPECT_EQ(b.browser_session, "ses_a");
  EXPECT_EQ(url(), "") << "a session seen for the first time gets a blank tab";
  const std::uint64_t blank = b.current_tab;
  EXPECT_EQ(blank, 1u);
  activate("ses_b");
  EXPECT_EQ(std::ranges::count(b.tab_order, blank), 0) << "its blank tab was discarded";
  // A remembered tab for this session would point at the one just discarded.
  EXPECT_FALSE(b.remembered_tabs.contains("ses_a"));
  ASSERT_TRUE(app::navigate_browser_tab(root, "b.test"));
  const std::uint64_t b_tab = b.current_tab;
  activate(std::nullopt);
  EXPECT_EQ(b.current_tab, 0u) << "the sessionless tab with an address was kept";
  EXPECT_EQ(url(), "https://a.test");
  activate("ses_b");
  EXPECT_EQ(b.current_tab, b_tab);
  EXPECT_EQ(url(), "https://b.test");
  const auto order = b.tab_order;
  activate("ses_b");
  EXPECT_EQ(b.tab_order, order) << "a second sync changes nothing";
  // The tab exists but belongs to no session, so the refusal differs from the one for an unknown
  // id.
  EXPECT_EQ(app::switch_browser_tab(root, 0).error(), "browser tab 0 is another session's");
}

TEST_F(BrowserTabs, TabsOpenedBeforeASessionMoveIntoTheOneTheApplicationStarts) {
  ASSERT_TRUE(app::navigate_browser_tab(root, "a.test"));
  ASSERT_TRUE(app::open_browser_tab(root, "b.test"));
  // The tabs must be adopted before the session becomes active. Otherwise the sync would find none
  // for it and open a blank tab, leaving 0 and 1 with no session.
  app::adopt_sessionless_tabs(*root.browser, "ses_new");
  activate("ses_new");
  EXPECT_EQ(b.tab_order, (std::vector<std::uint64_t>{0, 1}));
  EXPECT_EQ(b.current_tab, 1u);
  EXPECT_EQ(app::browser_tab_infos(root).size(), 2u);
}

TEST_F(BrowserTabs, APageIsAskedForOnceAndParkedPagesAreHidden) {
  auto layer = std::make_shared<apptest::FakePageLayer>();
  // Pages made here share one layer, so its `calls` mix all tabs; the list is cleared before the
  // part that checks it.
  b.make_page = [&](std::uint64_t, const std::string&) {
    return std::make_shared<app::BrowserPage>(layer);
  };
  app::ensure_current_page(root);
  EXPECT_TRUE(made_pages().empty()) << "a tab without an address has no page";
  ASSERT_TRUE(app::navigate_browser_tab(root, "a.test"));
  app::ensure_current_page(root);
  app::ensure_current_page(root);
  // Navigating and two further calls to ensure the page add up to one request, because a request
  // still unanswered is not repeated. The answer is delivered by hand on the next line.
  EXPECT_EQ(made_pages(), std::vector<std::uint64_t>{0});
  app::apply_made_page(root, 0, b.make_page(0, "https://a.test"));
  ASSERT_TRUE(b.current_page);
  app::place_browser_page(*b.current_page, app::PageBounds{0, 0, 560, 700}, true);
  EXPECT_TRUE(b.current_page->visible);
  app::set_tab_viewport(root, 0, app::TabViewport{375, 812, true});
  // The viewport is scaled to fit the 560 by 700 area by its tighter side: 560 / 375 is about 1.49
  // and 700 / 812 about 0.86, so the height decides.
  EXPECT_NEAR(b.current_page->zoom, 700.0 / 812, 1e-9);
  // Keeps its own handle, since `b.current_page` stops naming this page once another tab is
  // opened.
  const auto page = b.current_page;
  ASSERT_TRUE(app::open_browser_tab(root, std::nullopt));
  EXPECT_FALSE(page->visible) << "a parked tab's page is hidden";
  EXPECT_EQ(app::browser_page_of_tab(root, 0), page);
  EXPECT_EQ(root.view.pending_focus, "browser-url");
  ASSERT_TRUE(app::navigate_browser_tab(root, "b.test"));
  layer->calls.clear();
  app::browser_go_back_or_forward(root, app::HistoryStep::Back);
  EXPECT_TRUE(layer->calls.empty()) << "the new tab's page is not made yet";
  // Tab 0's page was kept while parked, so after the switch Back and Reload reach the layer at
  // once. Back runs as a script in the page, while Reload is a call of the layer itself.
  ASSERT_TRUE(app::switch_browser_tab(root, 0));
  app::browser_go_back_or_forward(root, app::HistoryStep::Back);
  app::browser_go_back_or_forward(root, app::HistoryStep::Reload);
  EXPECT_EQ(layer->calls, (std::vector<std::string>{"script history.back()", "reload"}));
}

TEST_F(BrowserTabs, WithoutAPageLayerTheTabTurnsToFetchedText) {
  ASSERT_TRUE(app::navigate_browser_tab(root, "a.test"));
  // The failure is kept for the whole browser, not just this tab, and the tab stays "loading"
  // because its text is still to be fetched.
  app::apply_made_page(root, 0, std::unexpected(std::string("no page layer")));
  EXPECT_EQ(b.page_failure, "no page layer");
  EXPECT_EQ(root.model.browser->status, "loading");
  // The next navigation raises the counter by one, so `first` marks the outdated answer and `first
  // + 1` the current one. A failed fetch with the right number is still applied: it returns true
  // and turns the tab to "error".
  const std::uint64_t first = root.model.browser->navigation;
  ASSERT_TRUE(app::navigate_browser_tab(root, "b.test"));
  EXPECT_FALSE(app::apply_fetched_page(*root.model.browser, first, app::FetchedPage{"x", "", {}}))
      << "an older navigation's text is dropped";
  EXPECT_TRUE(app::apply_fetched_page(*root.model.browser, first + 1,
                                      std::unexpected(std::string("Cannot load"))));
  EXPECT_EQ(root.model.browser->status, "error");
  EXPECT_EQ(root.model.browser->message, "Cannot load");
  ASSERT_TRUE(app::open_browser_tab(root, std::nullopt));
  ASSERT_TRUE(app::navigate_browser_tab(root, std::nullopt));
  EXPECT_EQ(url(), "http://localhost:3000") << "a blank tab in text mode opens the local server";
}

// The summaries the root keeps between refreshes are the ones made whole after every change a
// kept copy could miss: a title or address changed in place (the current tab's or a parked
// one's), a viewport, a switch, a session change, a closed tab, the model's copy replaced.
TEST_F(BrowserTabs, KeptSummariesAreTheOnesMadeWhole) {
  // The steps run in order on the same root, each building on the state the last one left, so
  // moving or removing one changes the titles expected after it. An ASSERT inside a step returns
  // from that lambda only; the loop then still refreshes and compares.
  const struct {
    const char* name;
    std::function<void()> change;
  } steps[] = {
      {"the first refresh", [] {}},
      {"an address", [&] { ASSERT_TRUE(app::navigate_browser_tab(root, "a.test")); }},
      {"the page's title, in place", [&] { root.model.browser->title = "  Alpha  "; }},
      {"a second tab", [&] { ASSERT_TRUE(app::open_browser_tab(root, "b.test")); }},
      {"the parked tab's title, in place", [&] { b.parked_tabs.at(0).state.title = "Beta"; }},
      {"the parked tab's address, in place",
       [&] { b.parked_tabs.at(0).state.url = "https://c.test/x"; }},
      {"a viewport",
       [&] {
         app::set_tab_viewport(root, 1, app::TabViewport{375, 812, true});
       }},
      {"a switch", [&] { ASSERT_TRUE(app::switch_browser_tab(root, 0)); }},
      {"a title emptied, in place", [&] { root.model.browser->title.clear(); }},
      {"the current state gone", [&] { root.model.browser.reset(); }},
      {"another session", [&] { activate("ses_a"); }},
      {"back to the tabs with addresses", [&] { activate(std::nullopt); }},
      {"the model's copy replaced", [&] { root.model.browser_tabs.clear(); }},
      {"the model's copy changed", [&] { root.model.browser_tabs.at(0).title = "Stale"; }},
      {"a closed tab", [&] { ASSERT_TRUE(app::close_browser_tab(root, 1)); }},
  };
  // Comparing with the freshly made summaries would pass if both were wrong in the same way, so
  // the titles are also collected and checked against literals.
  std::vector<std::string> shown;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    app::refresh_browser_tab_infos(root);
    EXPECT_EQ(root.model.browser_tabs, app::browser_tab_infos(root));
    std::string titles;
    for (const auto& tab : root.model.browser_tabs)
      titles += (titles.empty() ? "" : "|") + tab.title + (tab.active ? "*" : "");
    shown.push_back(titles);
  }
  EXPECT_EQ(shown,
            (std::vector<std::string>{
                "New tab*", "a.test*", "Alpha*", "Alpha|b.test*", "Beta|b.test*", "Beta|b.test*",
                "Beta|b.test*", "Beta*|b.test", "c.test*|b.test", "New tab*|b.test", "New tab*",
                "New tab*|b.test", "New tab*|b.test", "New tab*|b.test", "New tab*"}));
}

}  // namespace
