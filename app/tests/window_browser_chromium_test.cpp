// The built-in browser as the running application has it: no page layer of the test's own, the
// page process started by the application at its first page. A page typed into the address
// field is served from loopback and shown with its title and its pixels; reload, a second
// address and a new tab reach the server; a page's dialogs are answered in the pane, a link to a
// new window opens a tab that goes when its page closes it, and none past the most tabs; typing
// keeps its spaces; when the page process dies the pane says so and shows the page as text; a
// client's calls on the tab the window starts with, never shown, make its page; a client's two
// navigates at once to a page that does not answer leave the pane as the answers say; tabs
// closed back to back leave no page process behind.
// ctest: run alone
#include "app/src/browser/browser_tabs.h"
#include "app/src/browser/chromium_browser.h"
#include "app/src/browser/page_devtools.h"
#include "app/src/core/browser_tool_state.h"
#include "app/src/core/cdp_state.h"
#include "app/src/core/root.h"
#include "app/src/devtools/cdp_events.h"
#include "app/src/devtools/cdp_server.h"
#include "app/src/views/browser/browser_pane.h"
#include "app/src/views/browser/browser_root.h"
#include "app/src/widgets/text_field/text_field.h"
#include "app/tests/chromium_site.h"
#include "app/tests/devtools_protocol_client.h"
#include "app/tests/support/model_window.h"
#include "quelvarine/src/blocking/transcript/data_url.h"
#include "ui/src/img.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

// A bound on waiting, not a speed check: a page process started on a loaded machine has taken
// over ten seconds to paint its first page.
constexpr auto kPageWait = 90s;

// Pages of one colour each, so a pixel of the pane tells which one is shown.
constexpr std::string_view kFirst =
    "<title>Garden</title><body style='margin:0;background:rgb(200,40,60)'><p>Beds</p>";
constexpr std::string_view kSecond =
    "<title>Orchard</title><body style='margin:0;background:rgb(30,140,90)'><p>Trees</p>";

class WindowBrowserChromium : public apptest::ModelWindow {
 protected:
  void SetUp() override {
    if (!apptest::chromium_installed()) GTEST_SKIP() << "chromium is not installed";
    ModelWindow::SetUp();
    open(ui::headless::Rendering::Pixels, ui::Appearance::Light);
    root().browser->page_process = true;
  }
  void fill(app::AppModel& m) override { m.panes.rail = false; }
  app::Root& root() { return win_->root(); }

  void go(const std::string& address) {
    ASSERT_TRUE(w().click("browser-url"));
    w().keystrokes("ctrl-a");
    w().type_text(address);
    w().keystrokes("enter");
  }
  ::testing::AssertionResult titled(std::string_view title) {
    if (win_->pump_until([&] { return model().browser && model().browser->title == title; },
                         kPageWait))
      return ::testing::AssertionSuccess();
    const app::BrowserState* s = model().browser ? &*model().browser : nullptr;
    const app::PageHandle& page = root().browser->current_page;
    return ::testing::AssertionFailure()
           << "no title " << title << "; the tab is at " << (s ? s->url : "nothing") << ", "
           << (s ? s->status : "") << ", titled " << (s ? s->title : "") << "; page failure "
           << root().browser->page_failure.value_or("none") << "; a page "
           << (page ? "made" : "not made") << ", painted "
           << (page && page->layer->latest_frame() ? "yes" : "no");
  }
  // The pixel at the middle of the page area, as 0xRRGGBB.
  std::uint32_t page_pixel() {
    const auto area = w().bounds("browser-page");
    if (!area) return 0;
    return w().capture().pixel(static_cast<int>(area->origin.x.value + area->size.width.value / 2),
                               static_cast<int>(area->origin.y.value + 40)) &
           0xffffff;
  }
  // The page has been painted in the pane: its first picture has come.
  bool painted_any() {
    return win_->pump_until(
        [&] {
          const app::PageHandle& page = root().browser->current_page;
          return page && page->layer->latest_frame() != nullptr;
        },
        kPageWait);
  }
  // A left click on the page at (20, y) CSS pixels from its top left, as the person makes one.
  void press_page(float y) {
    const auto area = w().bounds("browser-page");
    ASSERT_TRUE(area);
    w().click(ui::Point{area->origin.x + ui::px(20), area->origin.y + ui::px(y)});
    redraw();
  }
  // The page's own colour reaches the pane (a JPEG frame: near, not exact).
  bool painted(std::uint32_t rgb) {
    auto near = [](std::uint32_t a, std::uint32_t b) {
      for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xff) -
                     static_cast<int>((b >> shift) & 0xff)) > 12)
          return false;
      return true;
    };
    return win_->pump_until([&] { return near(page_pixel(), rgb); }, kPageWait);
  }
  // A raw protocol client over loopback on an endpoint of the window's own.
  ::testing::AssertionResult connect() {
    return apptest::connect_client(
        root(), socket_, client_,
        [this](const std::function<bool()>& done, std::chrono::milliseconds limit) {
          return win_->pump_until(done, limit);
        });
  }

  std::optional<apptest::DevToolsClient> socket_;
  std::optional<apptest::ProtocolClient> client_;
};

TEST_F(WindowBrowserChromium, ALoopbackPageShowsItsTitleAndPixelsAndEveryLoadReachesTheServer) {
  const apptest::LoopbackSite site{std::string(kFirst), std::string(kSecond)};
  w().keystrokes("ctrl-shift-b");
  redraw();
  go(site.url() + "/");
  ASSERT_TRUE(titled("Garden")) << "page failure: " << root().browser->page_failure.value_or("");
  EXPECT_FALSE(root().browser->page_failure);
  ASSERT_TRUE(painted(0xc8283c)) << std::hex << page_pixel();
  EXPECT_TRUE(w().bounds("browser-tab-" + std::to_string(root().browser->current_tab)));

  const std::size_t before = site.requests();
  ASSERT_TRUE(w().click("browser-reload"));
  ASSERT_TRUE(win_->pump_until([&] { return site.requests() > before; }, kPageWait))
      << "the reload reached the server";
  ASSERT_TRUE(titled("Garden"));

  go(site.url() + "/second");
  ASSERT_TRUE(titled("Orchard"));
  ASSERT_TRUE(painted(0x1e8c5a)) << std::hex << page_pixel();
  ASSERT_TRUE(w().click("browser-back"));
  ASSERT_TRUE(titled("Garden")) << "a page taken back, from the cache or not, keeps its title";
  ASSERT_TRUE(painted(0xc8283c)) << std::hex << page_pixel();
  ASSERT_TRUE(w().click("browser-forward"));
  ASSERT_TRUE(titled("Orchard"));
  ASSERT_TRUE(painted(0x1e8c5a)) << std::hex << page_pixel();

  const std::uint64_t first_tab = root().browser->current_tab;
  ASSERT_TRUE(w().click("browser-new-tab"));
  redraw();
  ASSERT_NE(root().browser->current_tab, first_tab);
  go(site.url() + "/");
  ASSERT_TRUE(titled("Garden")) << "a new tab gets a page of its own";
  ASSERT_TRUE(painted(0xc8283c)) << std::hex << page_pixel();
}

// A page that loaded and painted while the settings covered the pane paints nothing new once
// shown: its picture must come all the same.
TEST_F(WindowBrowserChromium, APageThatLoadedWhileCoveredIsPaintedOnceShown) {
  const apptest::LoopbackSite site{std::string(kFirst), std::string(kSecond)};
  w().keystrokes("ctrl-shift-b");
  redraw();
  go(site.url() + "/");
  w().keystrokes("ctrl-,");
  redraw();
  ASSERT_TRUE(app::browser_page_covered(root()));
  ASSERT_TRUE(win_->pump_until(
      [&] { return model().browser && model().browser->status == "loaded"; }, kPageWait));
  w().keystrokes("escape");
  redraw();
  ASSERT_FALSE(app::browser_page_covered(root()));
  ASSERT_TRUE(painted(0xc8283c)) << std::hex << page_pixel() << " visible "
                                 << root().browser->current_page->visible << " frame "
                                 << (root().browser->current_page->layer->latest_frame() !=
                                     nullptr);
}

// A page's dialogs, as the person meets them: each is drawn over the page, which waits; a
// prompt's field takes the keyboard with the page's default answer, Enter gives the page what
// was typed; Escape cancels a confirm; an alert's OK is pressed; one that comes under the settings
// waits there; one raised while the person types in the composer leaves them the keyboard; an
// address typed meanwhile ends the dialog and goes. Frames in light and dark.
TEST_F(WindowBrowserChromium, APagesDialogsAreAnsweredInThePaneByKeysAndClicks) {
  const std::string page =
      "<title>Ask</title><body style='margin:0'>"
      "<button style='display:block;width:100%;height:40px' "
      "onclick=\"document.title = 'Name: ' + prompt('Your name?', 'Ada')\">prompt</button>"
      "<button style='display:block;width:100%;height:40px' "
      "onclick=\"document.title = 'Sure: ' + confirm('Sure?')\">confirm</button>"
      "<button style='display:block;width:100%;height:40px' "
      "onclick=\"alert('Saved'); document.title = 'Alerted'\">alert</button>";
  for (const auto appearance : {ui::Appearance::Light, ui::Appearance::Dark}) {
    open(ui::headless::Rendering::Pixels, appearance);
    root().browser->page_process = true;
    const apptest::LoopbackSite site{page, std::string(kSecond)};
    w().keystrokes("ctrl-shift-b");
    redraw();
    go(site.url() + "/");
    ASSERT_TRUE(titled("Ask"));
    ASSERT_TRUE(painted_any());

    press_page(20);
    ASSERT_TRUE(win_->pump_until([&] { return shown("browser-dialog-field"); }, kPageWait));
    EXPECT_TRUE(shown("browser-dialog-message"));
    EXPECT_TRUE(shown("browser-dialog-cancel"));
    const std::string name =
        appearance == ui::Appearance::Dark ? "browser-dialog-dark.png" : "browser-dialog-light.png";
    EXPECT_TRUE(w().write_png(std::string(QV_BUILD_DIR) + "/" + name));
    // The default answer is selected: what is typed takes its place.
    w().keystrokes("shift-b o b enter");
    ASSERT_TRUE(titled("Name: Bob"));
    redraw();
    EXPECT_FALSE(shown("browser-dialog"));

    press_page(60);
    ASSERT_TRUE(win_->pump_until([&] { return shown("browser-dialog-ok"); }, kPageWait));
    w().keystrokes("escape");
    ASSERT_TRUE(titled("Sure: false"));

    press_page(100);
    ASSERT_TRUE(win_->pump_until([&] { return shown("browser-dialog-ok"); }, kPageWait));
    EXPECT_FALSE(shown("browser-dialog-cancel")) << "an alert has OK alone";
    ASSERT_TRUE(w().click("browser-dialog-ok"));
    ASSERT_TRUE(titled("Alerted"));

    // A dialog a script raises while the person types in the composer leaves the keyboard there:
    // what they type stays in the composer, and the dialog waits for a click.
    ASSERT_TRUE(w().click("composer"));
    w().keystrokes("a b");
    app::run_page_script(root().browser->current_page, std::nullopt,
                         "setTimeout(() => { document.title = 'Aside: ' + prompt('Aside?') }, 0)",
                         [](app::PageScriptResult) {});
    ASSERT_TRUE(win_->pump_until([&] { return shown("browser-dialog-field"); }, kPageWait));
    w().keystrokes("c d");
    redraw();
    EXPECT_EQ(model().composer.text, "abcd");
    ASSERT_TRUE(w().click("browser-dialog-cancel"));
    ASSERT_TRUE(titled("Aside: null"));
    press_page(150);

    // A dialog that comes while the settings cover the page waits under them; the settings keep
    // the keyboard, and once they close the dialog takes it.
    w().keystrokes("ctrl-,");
    redraw();
    ASSERT_TRUE(app::browser_page_covered(root()));
    app::run_page_script(root().browser->current_page, std::nullopt,
                         "setTimeout(() => { document.title = 'Later: ' + confirm('Later?') }, 0)",
                         [](app::PageScriptResult) {});
    ASSERT_TRUE(win_->pump_until([&] { return root().browser->current_page->dialog.has_value(); },
                                 kPageWait));
    redraw();
    EXPECT_FALSE(shown("browser-dialog"));
    w().keystrokes("escape");
    redraw();
    EXPECT_FALSE(app::browser_page_covered(root())) << "Escape closed the settings";
    ASSERT_TRUE(shown("browser-dialog"));
    w().keystrokes("escape");
    ASSERT_TRUE(titled("Later: false"));

    // An address typed while a dialog waits takes the tab there: a navigation ends the dialog.
    press_page(60);
    ASSERT_TRUE(win_->pump_until([&] { return shown("browser-dialog-ok"); }, kPageWait));
    go(site.url() + "/second");
    ASSERT_TRUE(titled("Orchard"));
    redraw();
    EXPECT_FALSE(shown("browser-dialog"));
  }
}

// A link to a new window, clicked by the person, opens the window as the next tab, shown, with
// the page the link named; when that page closes its window, the tab goes and its opener is
// shown again.
TEST_F(WindowBrowserChromium, ALinkToANewWindowOpensItAsTheNextTabThatGoesWhenItsPageClosesIt) {
  const apptest::LoopbackSite site{
      "<title>Garden</title><body style='margin:0'><a href='/second' target='_blank' "
      "style='display:block;height:60px'>orchard</a>",
      std::string(kSecond) +
          "<button style='position:absolute;left:0;top:200px;width:200px;height:40px' "
          "onclick='window.close()'>done</button>"};
  w().keystrokes("ctrl-shift-b");
  redraw();
  go(site.url() + "/");
  ASSERT_TRUE(titled("Garden"));
  ASSERT_TRUE(painted_any());
  const std::uint64_t opener = root().browser->current_tab;
  press_page(20);
  ASSERT_TRUE(titled("Orchard"));
  EXPECT_NE(root().browser->current_tab, opener);
  EXPECT_EQ(root().browser_tools->openers.at(root().browser->current_tab), opener);
  ASSERT_TRUE(painted(0x1e8c5a)) << std::hex << page_pixel();
  redraw();
  EXPECT_EQ(model().browser_tabs.size(), 2u);
  EXPECT_TRUE(shown("browser-tab-" + std::to_string(opener)));

  const std::uint64_t popup = root().browser->current_tab;
  press_page(220);
  ASSERT_TRUE(
      win_->pump_until([&] { return !shown("browser-tab-" + std::to_string(popup)); }, kPageWait))
      << "the window its page closed stays in the strip";
  EXPECT_EQ(model().browser_tabs.size(), 1u);
  EXPECT_EQ(root().browser->current_tab, opener);
  EXPECT_TRUE(titled("Garden"));
}

// Every printable key reaches the page, the space bar too.
TEST_F(WindowBrowserChromium, WhatThePersonTypesIntoAPageKeepsItsSpaces) {
  const apptest::LoopbackSite site{
      "<title>Form</title><body style='margin:0'><input style='width:300px;height:30px' "
      "oninput='document.title = this.value'>",
      std::string(kSecond)};
  w().keystrokes("ctrl-shift-b");
  redraw();
  go(site.url() + "/");
  ASSERT_TRUE(titled("Form"));
  ASSERT_TRUE(painted_any());
  press_page(15);
  w().keystrokes("h e l l o space p a g e");
  EXPECT_TRUE(titled("hello page"));
}

TEST_F(WindowBrowserChromium, APageProcessThatDiesLeavesThePageShownAsTextSayingSo) {
  const apptest::LoopbackSite site{std::string(kFirst), std::string(kSecond)};
  w().keystrokes("ctrl-shift-b");
  redraw();
  go(site.url() + "/");
  ASSERT_TRUE(titled("Garden"));
  ASSERT_TRUE(root().browser->chromium);
  const pid_t process = root().browser->chromium->process_id();
  ASSERT_GT(process, 0);
  ASSERT_EQ(::kill(process, SIGKILL), 0);

  ASSERT_TRUE(win_->pump_until(
      [&] {
        return root().browser->page_failure && model().browser &&
               model().browser->status == "loaded" && shown("browser-notice");
      },
      kPageWait));
  EXPECT_EQ(*root().browser->page_failure, "the page process ended");
  EXPECT_EQ(model().browser->title, "Garden") << "the page's text, fetched over HTTP";
  EXPECT_TRUE(shown("browser-block-0") || shown("browser-text-0"));

  go(site.url() + "/second");
  ASSERT_TRUE(titled("Orchard")) << "later pages come as text too";
}

// The tabs stop at their most, however they are asked for: a DevTools client's new target past it
// is refused saying why, and a link to a new window opens nothing while the pane says so, one line
// however often it is clicked; once a tab closes the link opens its window again.
TEST_F(WindowBrowserChromium, NoTabOpensPastTheMostAndThePaneSaysSoOnce) {
  const apptest::LoopbackSite site{
      "<title>Garden</title><body style='margin:0'><a href='/second' target='_blank' "
      "style='display:block;height:60px' onclick=\"window.n = (window.n || 0) + 1; "
      "document.title = 'Clicked ' + window.n\">orchard</a>",
      std::string(kSecond)};
  w().keystrokes("ctrl-shift-b");
  redraw();
  go(site.url() + "/");
  ASSERT_TRUE(titled("Garden"));
  ASSERT_TRUE(painted_any());
  const std::uint64_t garden = root().browser->current_tab;

  ASSERT_TRUE(connect());
  apptest::ProtocolClient& client = *client_;
  std::vector<std::string> targets;
  for (std::size_t i = 1; i < app::kMaxBrowserTabs; ++i) {
    const auto made =
        client.ask("Target.createTarget", R"({"url":"about:blank","background":true})");
    targets.push_back(apptest::text_at(made, "/result/targetId"));
    ASSERT_FALSE(targets.back().empty()) << i << ": " << (made ? json::write(*made) : "no answer");
  }
  ASSERT_EQ(root().browser->tab_order.size(), app::kMaxBrowserTabs);
  const auto past = client.ask("Target.createTarget", R"({"url":"about:blank"})");
  EXPECT_EQ(apptest::text_at(past, "/error/message"),
            "the built-in browser keeps at most 100 tabs open: close one first")
      << (past ? json::write(*past) : "no answer");
  ASSERT_EQ(root().browser->current_tab, garden);
  redraw();
  EXPECT_FALSE(shown("browser-tab-cap"));

  // The line moves the page down: each click waits for the pane to be as it will stay.
  for (int click = 1; click <= 3; ++click) {
    press_page(20);
    ASSERT_TRUE(titled("Clicked " + std::to_string(click)));
    ASSERT_TRUE(win_->pump_until([&] { return shown("browser-tab-cap"); }, kPageWait));
  }
  EXPECT_EQ(root().browser->current_tab, garden);
  EXPECT_EQ(model().browser_tabs.size(), app::kMaxBrowserTabs);
  const auto answers = client.ask("Target.getTargets");
  ASSERT_TRUE(answers) << "the window answers its clients meanwhile";

  ASSERT_TRUE(
      client.ask("Target.closeTarget", fmt::format(R"({{"targetId":"{}"}})", targets.back())));
  redraw();
  EXPECT_FALSE(shown("browser-tab-cap")) << "a tab closed: the line goes";
  press_page(20);
  ASSERT_TRUE(titled("Orchard")) << "the window opens in the tab that closed left room for";
  EXPECT_NE(root().browser->current_tab, garden);
  EXPECT_EQ(root().browser->tab_order.size(), app::kMaxBrowserTabs)
      << "the windows refused before stayed closed";
}

// The tab a window starts with answers a client while another tab is shown: a client makes a tab
// of its own and shows it, and the start tab, never shown, evaluates and gives its picture from a
// page made for it then, a blank one. The person shows it in the pane afterwards: the pane paints
// that page, and the pane, the tab and the client's list of targets agree on where it is.
TEST_F(WindowBrowserChromium, TheStartTabAnswersAClientWhileAnotherTabIsShown) {
  const apptest::LoopbackSite site{std::string(kFirst), std::string(kSecond)};
  const std::uint64_t start = root().browser->current_tab;
  const std::string start_id = fmt::format("tab-{}", start);
  ASSERT_TRUE(connect());
  const auto made =
      client_->ask("Target.createTarget", fmt::format(R"({{"url":"{}/"}})", site.url()));
  const std::string other = apptest::text_at(made, "/result/targetId");
  ASSERT_FALSE(other.empty()) << (made ? json::write(*made) : "no answer");
  ASSERT_TRUE(client_->ask("Target.activateTarget", fmt::format(R"({{"targetId":"{}"}})", other)));
  redraw();
  ASSERT_NE(root().browser->current_tab, start);
  ASSERT_TRUE(titled("Garden"));
  ASSERT_TRUE(painted(0xc8283c)) << std::hex << page_pixel();
  ASSERT_FALSE(app::browser_page_of_tab(root(), start)) << "the start tab has no page yet";

  const std::string session = apptest::text_at(
      client_->ask("Target.attachToTarget", fmt::format(R"({{"targetId":"{}"}})", start_id)),
      "/result/sessionId");
  ASSERT_FALSE(session.empty());
  const auto evaluated = client_->ask(
      "Runtime.evaluate",
      R"({"expression":"document.body.style.background = 'rgb(30,140,90)', location.href + ' ' + 6 * 7","returnByValue":true})",
      session);
  EXPECT_EQ(apptest::text_at(evaluated, "/result/result/value"), "about:blank 42")
      << (evaluated ? json::write(*evaluated) : "no answer");
  EXPECT_EQ(root().browser->current_tab, app::parse_target_id(other).value_or(0))
      << "an evaluation leaves the shown tab shown";

  const auto shot = client_->ask("Page.captureScreenshot", "{}", session);
  const auto png = quelvarine::decode_base64(apptest::text_at(shot, "/result/data"));
  ASSERT_TRUE(png && !png->empty()) << (shot ? json::write(*shot) : "no answer");
  const auto picture =
      ui::decode_png(std::span(reinterpret_cast<const std::uint8_t*>(png->data()), png->size()));
  ASSERT_TRUE(picture) << picture.error();
  ASSERT_GT(picture->width, 20u);
  ASSERT_GT(picture->height, 20u);
  const std::uint8_t* middle =
      &picture->frames[0].bgra[((picture->height / 2) * picture->width + picture->width / 2) * 4];
  EXPECT_EQ(static_cast<std::uint32_t>(middle[2]) << 16 |
                static_cast<std::uint32_t>(middle[1]) << 8 | middle[0],
            0x1e8c5au)
      << "the picture is of the page the evaluation coloured";
  EXPECT_EQ(root().browser->current_tab, start)
      << "a picture brings its tab to the pane, where the person sees what is taken";

  // The person shows the client's tab, then the start tab, from the tab strip.
  ASSERT_TRUE(w().click("browser-tab-" + other.substr(4)));
  redraw();
  ASSERT_TRUE(painted(0xc8283c)) << std::hex << page_pixel();
  ASSERT_TRUE(w().click("browser-tab-" + std::to_string(start)));
  redraw();
  ASSERT_EQ(root().browser->current_tab, start);
  ASSERT_TRUE(painted(0x1e8c5a)) << std::hex << page_pixel();
  ASSERT_TRUE(win_->pump_until(
      [&] { return model().browser && model().browser->status == "loaded"; }, kPageWait))
      << "the blank page is loaded, not loading for good";
  redraw();
  EXPECT_FALSE(shown("browser-loading"));
  EXPECT_EQ(model().browser->url, "about:blank");
  const auto targets = client_->ask("Target.getTargets");
  const json::Value* infos = targets ? targets->pointer("/result/targetInfos") : nullptr;
  ASSERT_TRUE(infos && infos->is_array()) << (targets ? json::write(*targets) : "no answer");
  std::string listed;
  for (const json::Value& info : infos->as_array())
    if (info.find("targetId")->as_string() == start_id) listed = info.find("url")->as_string();
  EXPECT_EQ(listed, "about:blank");
}

// Two navigates a client sends together to a page whose server holds the request: the first is
// answered that the other took its place, the second at its limit that the server has not
// answered, and the pane shows the tab on its page, its address in the field and no loading line,
// as the target list names it.
TEST_F(WindowBrowserChromium, TwoNavigatesAtOnceThatDoNotGoLeaveThePaneOnItsPage) {
  apptest::LoopbackSite site({{"/", std::string(kFirst)}, {"/slow", std::string(kSecond)}},
                             {"/slow"});
  w().keystrokes("ctrl-shift-b");
  redraw();
  go(site.url() + "/");
  ASSERT_TRUE(titled("Garden"));
  ASSERT_TRUE(painted_any());
  const std::string home = site.url() + "/";

  ASSERT_TRUE(connect());
  apptest::ProtocolClient& client = *client_;
  auto skipped = std::make_shared<std::chrono::steady_clock::duration>();
  root().devtools->clock = [skipped] { return std::chrono::steady_clock::now() + *skipped; };
  const std::string target = fmt::format("tab-{}", root().browser->current_tab);
  const std::string session = apptest::text_at(
      client.ask("Target.attachToTarget", fmt::format(R"({{"targetId":"{}"}})", target)),
      "/result/sessionId");
  ASSERT_FALSE(session.empty());

  const std::string params = fmt::format(R"({{"url":"{}/slow"}})", site.url());
  const std::uint64_t first = client.send("Page.navigate", params, session);
  const std::uint64_t second = client.send("Page.navigate", params, session);
  EXPECT_EQ(apptest::text_at(client.answer(first), "/result/errorText"),
            "another navigation of the tab took its place");
  ASSERT_TRUE(win_->pump_until(
      [&] {
        const app::PageHandle& page = root().browser->current_page;
        return site.held_requests() == 1 && page && page->layer->document_waits_for_server();
      },
      kPageWait));
  *skipped = std::chrono::seconds(10);
  const auto held = client.answer(second);
  EXPECT_EQ(apptest::text_at(held, "/error/message"),
            fmt::format("the page did not leave for {}/slow: its server has not answered for 10 s",
                        site.url()))
      << (held ? json::write(*held) : "no answer");

  redraw();
  EXPECT_FALSE(shown("browser-loading")) << "no loading line under the bar";
  const auto& pane = root().view.browser_pane.entity;
  ASSERT_TRUE(pane);
  EXPECT_EQ(app::text_field_text(*pane->read(w().app()).address, w().app()), home);
  EXPECT_EQ(model().browser->url, home);
  EXPECT_EQ(model().browser->title, "Garden");
  const auto info =
      client.ask("Target.getTargetInfo", fmt::format(R"({{"targetId":"{}"}})", target));
  EXPECT_EQ(apptest::text_at(info, "/result/targetInfo/url"), home);
  site.release();
  ASSERT_TRUE(painted(0xc8283c)) << "the page stays: " << std::hex << page_pixel();
}

// A client makes many tabs in the background, shows the first, and closes them back to back, each
// the one shown: the pane asks for the page of the tab it shows next as it draws it, and the
// client closes that tab while its page is still being made. Once all are closed, no more page
// processes run under the application than while one tab was shown.
TEST_F(WindowBrowserChromium, TabsClosedBackToBackLeaveNoPageProcessBehind) {
  const apptest::LoopbackSite site{std::string(kFirst), std::string(kSecond)};
  w().keystrokes("ctrl-shift-b");
  redraw();
  ASSERT_TRUE(connect());
  apptest::ProtocolClient& client = *client_;
  constexpr int kTabs = 20;
  std::vector<std::string> targets;
  for (int i = 0; i < kTabs; ++i) {
    const auto made = client.ask("Target.createTarget",
                                 fmt::format(R"({{"url":"{}/","background":true}})", site.url()));
    targets.push_back(apptest::text_at(made, "/result/targetId"));
    ASSERT_FALSE(targets.back().empty()) << i << ": " << (made ? json::write(*made) : "no answer");
  }
  ASSERT_TRUE(
      client.ask("Target.activateTarget", fmt::format(R"({{"targetId":"{}"}})", targets[0])));
  ASSERT_TRUE(titled("Garden"));
  ASSERT_TRUE(painted_any());
  const pid_t chromium = root().browser->chromium->process_id();
  const std::size_t while_one_shown = apptest::page_drawers(chromium).size();

  for (int i = 0; i < kTabs; ++i) {
    const std::string shown = fmt::format("tab-{}", root().browser->current_tab);
    ASSERT_TRUE(std::ranges::find(targets, shown) != targets.end()) << i << ": " << shown;
    const auto closed =
        client.ask("Target.closeTarget", fmt::format(R"({{"targetId":"{}"}})", shown));
    ASSERT_EQ(closed ? json::write(*closed->pointer("/result")) : "", R"({"success":true})");
  }
  std::size_t left = 0;
  EXPECT_TRUE(win_->pump_until(
      [&] { return (left = apptest::page_drawers(chromium).size()) <= while_one_shown; },
      kPageWait))
      << left << " page processes, where " << while_one_shown << " ran while one tab was shown";
}

}  // namespace
