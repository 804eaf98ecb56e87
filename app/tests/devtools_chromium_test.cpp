// The endpoint in front of the real page process, its pages made as the application makes them:
// a client over loopback attaches to a tab whose page Chromium draws, reads its history and
// layout, takes a picture of it and goes back; answers the dialogs the page shows while what
// cannot run meanwhile is refused at once; hears the page process's own words for an address it
// cannot reach; cannot move a page a script holds, whose page process then ends with its tab, nor
// one whose new address's server does not answer, here or behind a redirect, where the navigation
// is stopped, and is answered then even when the page process says nothing; sees the tab follow
// the later of two navigates; navigates a tab opened behind as a shown one; is told that a
// navigation whose document the page process took may still go on, and hears of it when it goes;
// hears a spinning page's script named whatever answered the document; and follows the windows a
// page opens into tabs of their own. The agent's picture of a scrolled page is of what is in view.
// A process the page process keeps after its tab closed (for a worker) is ended by the
// application, and one that still draws another tab's frame stays.
// ctest: run alone
#include "app/src/browser/chromium_browser.h"
#include "app/src/core/browser_tool_state.h"
#include "app/src/core/cdp_state.h"
#include "app/src/core/handle_app_message.h"
#include "app/src/core/root.h"
#include "app/src/devtools/cdp_events.h"
#include "app/src/devtools/cdp_server.h"
#include "app/src/views/browser/browser_root.h"
#include "app/src/views/browser/tools/tool_runner.h"
#include "app/tests/chromium_site.h"
#include "app/tests/devtools_protocol_client.h"
#include "quelvarine/src/blocking/transcript/data_url.h"
#include "ui/src/img.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A bound on waiting, not a speed check: a page process started on a loaded machine has taken
// over ten seconds to paint its first page.
constexpr auto kPageWait = std::chrono::milliseconds(90s);

// A port on this machine where nothing listens.
int closed_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  (void)::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  (void)::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  ::close(fd);
  return ntohs(a.sin_port);
}

// What a navigate's answer adds when the page process could not stop the navigation.
std::string may_go_on(const std::string& held) {
  return held + "; the navigation could not be stopped and may still go on";
}

class DevToolsChromium : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!apptest::chromium_installed()) GTEST_SKIP() << "chromium is not installed";
    auto started = apptest::start_chromium(woken_);
    ASSERT_TRUE(started) << started.error();
    // The application's own road to pages: the page process the root holds.
    root.browser->chromium = *started;
    root.browser->page_process = true;
    root.model.active_session_id = "ses_a";
    app::sync_browser_to_active_session(root);
    root.browser_tools->post_later = [this](std::chrono::milliseconds delay, app::AppMessage m) {
      later_.emplace_back(Clock::now() + delay, std::move(m));
    };
    ASSERT_TRUE(apptest::connect_client(
        root, socket_, client_,
        [this](const std::function<bool()>& done, std::chrono::milliseconds limit) {
          return until(done, limit);
        }));
  }

  // The application's loop in small: the page process's news, messages, delayed messages.
  void turn() {
    if (woken_.exchange(false)) app::handle_app_message(root, app::message::PagePipe{});
    while (auto m = channel_.second.try_recv()) app::handle_app_message(root, std::move(*m));
    const auto now = Clock::now();
    std::vector<app::AppMessage> due;
    for (auto it = later_.begin(); it != later_.end();) {
      if (it->first > now) {
        ++it;
        continue;
      }
      due.push_back(std::move(it->second));
      it = later_.erase(it);
    }
    for (auto& m : due) app::handle_app_message(root, std::move(m));
  }
  bool until(const std::function<bool()>& done, std::chrono::milliseconds limit = kPageWait) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
      turn();
      if (done()) return true;
      std::this_thread::sleep_for(2ms);
    }
    return false;
  }
  // The current tab at `url`, its page made and shown as the pane would, once it has loaded.
  ::testing::AssertionResult show(const std::string& url, std::string_view title) {
    if (auto navigated = app::navigate_browser_tab(root, url); !navigated)
      return ::testing::AssertionFailure() << navigated.error();
    app::ensure_current_page(root);
    if (!until([&] { return root.browser->current_page != nullptr; }))
      return ::testing::AssertionFailure() << "no page was made";
    app::place_browser_page(*root.browser->current_page, app::PageBounds{0, 0, 400, 300}, true);
    if (!loaded(title)) return ::testing::AssertionFailure() << "no page titled " << title;
    return ::testing::AssertionSuccess();
  }
  // The current tab's page has loaded with this title.
  bool loaded(std::string_view title) {
    return until([&] {
      const auto& s = root.model.browser;
      return s && s->status == "loaded" && s->title == title;
    });
  }
  std::string attach(std::uint64_t tab) {
    return apptest::text_at(
        client_->ask("Target.attachToTarget", fmt::format(R"({{"targetId":"tab-{}"}})", tab)),
        "/result/sessionId");
  }
  // The answer of one of the agent's browser tools, called in the shown session.
  std::optional<json::Value> tool(std::string name, std::string_view args = "{}",
                                  std::chrono::milliseconds limit = kPageWait) {
    auto [reply, replies] = ui::channel<json::Value>();
    app::handle_app_message(
        root, app::browser_tool_request(std::move(name), *json::parse(args), reply, "ses_a"));
    std::optional<json::Value> got;
    (void)until([&] { return (got = replies.try_recv()).has_value(); }, limit);
    return got;
  }
  // The page process that keeps working from now on (0 when none does): a whole second of work,
  // well past what any other has done since.
  pid_t busy_page_drawer() {
    const pid_t chromium = root.browser->chromium->process_id();
    const std::map<pid_t, std::uint64_t> at_first = apptest::page_drawers(chromium);
    pid_t spinner = 0;
    const bool found = until(
        [&] {
          std::uint64_t most = 0;
          for (const auto& [pid, used] : apptest::page_drawers(chromium)) {
            const std::uint64_t worked = used - (at_first.contains(pid) ? at_first.at(pid) : 0);
            if (worked > most) std::tie(most, spinner) = std::pair(worked, pid);
          }
          return most >= 100;
        },
        60s);
    return found ? spinner : 0;
  }
  // Where the tab is as the window shows it and as a client's target list names it.
  struct TabPlace {
    std::string url, title, status, listed;
    friend bool operator==(const TabPlace&, const TabPlace&) = default;
    friend std::ostream& operator<<(std::ostream& o, const TabPlace& p) {
      return o << p.url << " \"" << p.title << "\" " << p.status << ", listed at " << p.listed;
    }
  };
  TabPlace place_of(std::uint64_t tab) {
    const app::BrowserState* s = app::browser_tab_model(root, tab);
    const auto info =
        client_->ask("Target.getTargetInfo", fmt::format(R"({{"targetId":"tab-{}"}})", tab));
    return {s ? s->url : "", s ? s->title : "", s ? s->status : "",
            apptest::text_at(info, "/result/targetInfo/url")};
  }
  // The page's own word for where it is: its path and its title.
  std::string page_place(const std::string& session) {
    return apptest::text_at(evaluate(session, "location.pathname + ' ' + document.title"),
                            "/result/result/value");
  }
  // Once the site holds the request for the tab's next document and the page process has told
  // of it.
  bool document_held_by(const apptest::LoopbackSite& site) {
    return document_held_by(site, root.browser->current_tab);
  }
  bool document_held_by(const apptest::LoopbackSite& site, std::uint64_t tab) {
    return until([&] {
      const app::PageHandle page = app::browser_page_of_tab(root, tab);
      return site.held_requests() == 1 && page && page->layer->document_waits_for_server();
    });
  }
  // Once the page process has the document of the tab's navigation, which the page has not shown.
  bool document_taken(std::uint64_t tab) {
    return until([&] {
      const app::PageHandle page = app::browser_page_of_tab(root, tab);
      return page && page->layer->holds_taken_document();
    });
  }
  // The endpoint's clock stands still from now on, and moves only by `pass`.
  void freeze() {
    frozen_ = Clock::now();
    root.devtools->clock = [this] { return frozen_; };
  }
  void pass(Clock::duration d) { frozen_ += d; }
  std::optional<json::Value> evaluate(const std::string& session, std::string_view expression) {
    json::Value params = json::Value::object();
    params.set("expression", std::string(expression));
    params.set("returnByValue", true);
    return client_->ask("Runtime.evaluate", json::write(params), session);
  }

  std::atomic<bool> woken_{false};
  std::pair<app::AppMessageSender, app::AppMessageReceiver> channel_ =
      ui::channel<app::AppMessage>();
  app::Root root{app::AppModel{}, channel_.first};
  std::vector<std::pair<Clock::time_point, app::AppMessage>> later_;
  // How far a test has moved the endpoint's clock past the steady clock.
  Clock::duration skipped_{};
  Clock::time_point frozen_;
  std::optional<apptest::DevToolsClient> socket_;
  std::optional<apptest::ProtocolClient> client_;
};

TEST_F(DevToolsChromium, AClientReadsHistoryAndLayoutTakesAPictureAndGoesBack) {
  const apptest::LoopbackSite served("<title>First</title><p>One</p>",
                                     "<title>Second</title><p>Two</p>");
  const std::string& site = served.url();
  ASSERT_TRUE(show(site + "/", "First"));
  app::navigate_browser_tab(root, site + "/second");
  ASSERT_TRUE(loaded("Second"));
  const std::uint64_t tab = root.browser->current_tab;
  const std::string session = attach(tab);
  ASSERT_FALSE(session.empty());

  const auto history = client_->ask("Page.getNavigationHistory", "{}", session);
  // Chromium may keep the blank page the tab began with as a first entry.
  const json::Value* entries = history ? history->pointer("/result/entries") : nullptr;
  ASSERT_TRUE(entries && entries->is_array() && entries->as_array().size() >= 2)
      << (history ? json::write(*history) : "");
  const auto& list = entries->as_array();
  const std::size_t first = list.size() - 2;
  EXPECT_EQ(json::write(*history->pointer("/result/currentIndex")), std::to_string(first + 1));
  EXPECT_EQ(list[first].find("url")->as_string(), site + "/");
  EXPECT_EQ(list[first + 1].find("title")->as_string(), "Second");

  const auto metrics = client_->ask("Page.getLayoutMetrics", "{}", session);
  ASSERT_TRUE(metrics && metrics->pointer("/result/cssVisualViewport/clientWidth"))
      << (metrics ? json::write(*metrics) : "");
  EXPECT_EQ(metrics->pointer("/result/cssVisualViewport/clientWidth")->to_f64(), 400);
  EXPECT_EQ(metrics->pointer("/result/cssVisualViewport/clientHeight")->to_f64(), 300);

  const auto shot = client_->ask("Page.captureScreenshot", "{}", session);
  const auto png = quelvarine::decode_base64(apptest::text_at(shot, "/result/data"));
  ASSERT_TRUE(png) << (shot ? json::write(*shot) : "");
  EXPECT_EQ(png->substr(1, 3), "PNG");

  const auto back = client_->ask("Page.navigateToHistoryEntry",
                                 fmt::format(R"({{"entryId":{}}})", first), session);
  ASSERT_TRUE(back && back->find("result")) << (back ? json::write(*back) : "");
  EXPECT_TRUE(loaded("First"));
}

TEST_F(DevToolsChromium, ADialogIsToldAnsweredAndNothingWaitsBehindIt) {
  const apptest::LoopbackSite served("<title>Dialogs</title><p>Ask</p>",
                                     "<title>Second</title><p>Two</p>");
  ASSERT_TRUE(show(served.url() + "/", "Dialogs"));
  const std::string session = attach(root.browser->current_tab);
  ASSERT_TRUE(
      evaluate(session, "setTimeout(() => { document.title = prompt('Name?', 'Ada') }, 0)"));
  const auto opening = client_->event("Page.javascriptDialogOpening");
  ASSERT_TRUE(opening);
  EXPECT_EQ(apptest::text_at(opening, "/params/type"), "prompt");
  EXPECT_EQ(apptest::text_at(opening, "/params/message"), "Name?");
  EXPECT_EQ(apptest::text_at(opening, "/params/defaultPrompt"), "Ada");
  EXPECT_EQ(apptest::text_at(opening, "/sessionId"), session);
  ASSERT_TRUE(root.browser->current_page->dialog) << "the window shows it too";

  // What needs the page answers at once, saying why; the page waits for its answer meanwhile.
  for (std::string_view method : {"Runtime.evaluate", "Page.captureScreenshot"}) {
    const auto refused = client_->ask(method, R"({"expression":"1"})", session, 20s);
    EXPECT_EQ(apptest::text_at(refused, "/error/message"),
              "the page is showing a dialog (prompt \"Name?\"); answer it first")
        << method;
  }
  const auto answered =
      client_->ask("Page.handleJavaScriptDialog", R"({"accept":true,"promptText":"Bob"})", session);
  ASSERT_TRUE(answered && answered->find("result")) << (answered ? json::write(*answered) : "");
  const auto closed = client_->event("Page.javascriptDialogClosed");
  ASSERT_TRUE(closed);
  EXPECT_EQ(apptest::text_at(closed, "/params/userInput"), "Bob");
  EXPECT_TRUE(loaded("Bob"));
  EXPECT_EQ(apptest::text_at(evaluate(session, "document.title"), "/result/result/value"), "Bob");
  EXPECT_FALSE(root.browser->current_page->dialog);

  // A navigation ends a dialog and goes.
  ASSERT_TRUE(evaluate(session, "setTimeout(() => alert('Stay'), 0)"));
  ASSERT_TRUE(client_->event("Page.javascriptDialogOpening"));
  const auto left =
      client_->ask("Page.navigate", fmt::format(R"({{"url":"{}/second"}})", served.url()), session);
  EXPECT_FALSE(apptest::text_at(left, "/result/loaderId").empty())
      << (left ? json::write(*left) : "");
  EXPECT_TRUE(client_->event("Page.javascriptDialogClosed"));
  EXPECT_TRUE(loaded("Second"));
}

TEST_F(DevToolsChromium, AnUnreachableAddressIsToldAndAPageHeldByAScriptEndsWithItsTab) {
  const apptest::LoopbackSite served("<title>Calm</title><p>Calm</p>",
                                     "<title>Second</title><p>Two</p>");
  ASSERT_TRUE(show(served.url() + "/", "Calm"));
  const std::uint64_t tab = root.browser->current_tab;
  const std::string session = attach(tab);
  auto go = [&](const std::string& url, std::chrono::milliseconds limit = 60s) {
    return client_->ask("Page.navigate", fmt::format(R"({{"url":"{}"}})", url), session, limit);
  };

  const std::string nowhere = fmt::format("http://127.0.0.1:{}/", closed_port());
  const auto refused = go(nowhere);
  EXPECT_EQ(apptest::text_at(refused, "/result/errorText"), "net::ERR_CONNECTION_REFUSED")
      << (refused ? json::write(*refused) : "");
  EXPECT_TRUE(until([&] { return root.model.browser->url == nowhere; }))
      << "the tab shows the address it could not reach: " << root.model.browser->url;
  ASSERT_FALSE(apptest::text_at(go(served.url() + "/"), "/result/loaderId").empty());
  ASSERT_TRUE(loaded("Calm"));

  // A script that never ends holds the page; a picture asked of it meanwhile holds the tab's page
  // in the application, waiting for the page's answer.
  const std::uint64_t spin =
      client_->send("Runtime.evaluate", R"({"expression":"for (;;) {}"})", session);
  const std::uint64_t shot = client_->send("Page.captureScreenshot", "{}", session);
  const pid_t chromium = root.browser->chromium->process_id();
  const pid_t spinner = busy_page_drawer();
  ASSERT_NE(spinner, 0);

  // Its process has the new document already, which no stop takes back.
  const auto held = go(served.url() + "/second");
  EXPECT_EQ(apptest::text_at(held, "/error/message"),
            may_go_on(fmt::format("the page did not leave for {}/second: it has not answered for "
                                  "10 s (a script of its own may be running without end)",
                                  served.url())))
      << (held ? json::write(*held) : "");
  EXPECT_EQ(root.model.browser->url, served.url() + "/") << "the tab stays on its page";
  EXPECT_EQ(root.model.browser->title, "Calm");
  // Asked again, the page process does not even answer its own navigate: the client still hears.
  EXPECT_EQ(apptest::text_at(go(served.url() + "/second"), "/error/message"),
            apptest::text_at(held, "/error/message"));
  EXPECT_EQ(root.model.browser->url, served.url() + "/");

  const auto closed =
      client_->ask("Target.closeTarget", fmt::format(R"({{"targetId":"tab-{}"}})", tab));
  EXPECT_EQ(closed ? json::write(*closed->pointer("/result")) : "", R"({"success":true})");
  EXPECT_TRUE(until([&] { return !apptest::page_drawers(chromium).contains(spinner); }, 60s))
      << "the page's process ended with its tab";
  EXPECT_TRUE(client_->answer(spin)) << "what waited for the page is answered";
  EXPECT_TRUE(client_->answer(shot));
}

// A page process the page process keeps after its tab closed, for a service worker that has not
// finished installing, and where the closed page's script still spins, is ended by the
// application a few seconds after the close.
TEST_F(DevToolsChromium, APageProcessKeptForAWorkerAfterItsTabClosedIsEnded) {
  const apptest::LoopbackSite served(std::map<std::string, std::string>{
      {"/",
       "<title>Worker</title><script>navigator.serviceWorker.register('/worker.js').then(() => {"
       " document.title = 'Registered'; setTimeout(() => { for (;;) {} }, 0) })</script>"},
      {"/worker.js", "addEventListener('install', (e) => e.waitUntil(new Promise(() => {})))"}});
  ASSERT_TRUE(show(served.url() + "/", "Registered"));
  const std::uint64_t tab = root.browser->current_tab;
  const pid_t chromium = root.browser->chromium->process_id();
  const pid_t spinner = busy_page_drawer();
  ASSERT_NE(spinner, 0);

  const auto closed =
      client_->ask("Target.closeTarget", fmt::format(R"({{"targetId":"tab-{}"}})", tab));
  EXPECT_EQ(closed ? json::write(*closed->pointer("/result")) : "", R"({"success":true})");
  EXPECT_TRUE(until([&] { return !apptest::page_drawers(chromium).contains(spinner); }, 60s))
      << "the page's process ended with its tab";
}

// A process that drew a closed tab's frame and draws another tab's too is that tab's: here the
// frame of another site that both tabs hold, in one process. Once the application has looked, the
// other tab's frame, the same one and not one loaded again, still tells its parent the time.
TEST_F(DevToolsChromium, AProcessThatStillDrawsAnotherTabOutlivesTheTabClosed) {
  const apptest::LoopbackSite inner(
      "<script>const id = String(Math.random()).slice(2); let n = 0;"
      " setInterval(() => parent.postMessage(id + ' ' + ++n, '*'), 50)</script>",
      "<p>Two</p>");
  const apptest::LoopbackSite outer(
      fmt::format("<title>Framed</title><iframe src='http://localhost:{}/'></iframe><script>"
                  "addEventListener('message', (e) => {{ document.title = 'Tick ' + e.data }})"
                  "</script>",
                  inner.url().substr(inner.url().rfind(':') + 1)),
      "<p>Two</p>");
  // The next time the shown tab's frame tells (`frame`, or any when empty): the frame's id.
  auto tick = [&](const std::string& frame) {
    const std::string last = root.model.browser ? root.model.browser->title : "";
    const std::string from = frame.empty() ? "Tick " : "Tick " + frame + " ";
    std::string told;
    (void)until([&] {
      const std::string& title = root.model.browser->title;
      if (!title.starts_with(from) || title == last) return false;
      told = title.substr(5, title.rfind(' ') - 5);
      return true;
    });
    return told;
  };
  // Each tab's page loads whole, its frame with it.
  auto load = [&] {
    app::ensure_current_page(root);
    return until([&] { return root.model.browser->status == "loaded"; }) && !tick("").empty();
  };
  ASSERT_TRUE(app::navigate_browser_tab(root, outer.url() + "/"));
  ASSERT_TRUE(load());
  const std::uint64_t first = root.browser->current_tab;
  ASSERT_TRUE(app::open_browser_tab(root, outer.url() + "/"));
  ASSERT_TRUE(load());
  const std::string frame = tick("");
  const app::PageProcesses& processes = root.browser->chromium->page_processes();
  ASSERT_TRUE(until([&] { return !processes.learning(); })) << "what draws the tabs is known";

  ASSERT_TRUE(client_->ask("Target.closeTarget", fmt::format(R"({{"targetId":"tab-{}"}})", first)));
  ASSERT_TRUE(until([&] { return !processes.watching(); }, 60s));
  for (int i = 0; i < 2; ++i) EXPECT_EQ(tick(frame), frame) << "the other tab's frame still runs";
}

// A navigate to an address whose server takes the request and says nothing is answered at its
// limit saying so, and the navigation stops there: once the server answers at last, the tab is
// still on its page, and what a client asks of it answers from there.
TEST_F(DevToolsChromium, ANavigateToAServerThatDoesNotAnswerStopsSayingSo) {
  apptest::LoopbackSite served(
      {{"/", "<title>Calm</title><p>Calm</p>"}, {"/slow", "<title>Slow</title><p>Slow</p>"}},
      {"/slow"});
  ASSERT_TRUE(show(served.url() + "/", "Calm"));
  const std::string session = attach(root.browser->current_tab);
  root.devtools->clock = [this] { return Clock::now() + skipped_; };

  const std::uint64_t go =
      client_->send("Page.navigate", fmt::format(R"({{"url":"{}/slow"}})", served.url()), session);
  // The limit passes once the server holds the request and the page process has told of it.
  ASSERT_TRUE(document_held_by(served));
  skipped_ = 10s;
  const auto held = client_->answer(go);
  EXPECT_EQ(apptest::text_at(held, "/error/message"),
            fmt::format("the page did not leave for {}/slow: its server has not answered for 10 s",
                        served.url()))
      << (held ? json::write(*held) : "no answer");
  EXPECT_EQ(root.model.browser->url, served.url() + "/") << "the tab stays on its page";
  EXPECT_EQ(root.model.browser->title, "Calm");

  served.release();
  EXPECT_EQ(page_place(session), "/ Calm");
  EXPECT_EQ(root.model.browser->url, served.url() + "/");
  EXPECT_EQ(root.model.browser->status, "loaded");
}

TEST_F(DevToolsChromium, WindowsAPageOpensBecomeTabsThatNameTheirOpener) {
  const apptest::LoopbackSite served(
      "<title>Opener</title><body style='margin:0'>"
      "<a href='/second' target='_blank' style='display:block;height:60px'>open</a>"
      "<button style='display:block;width:300px;height:60px' onclick=\"const w = window.open('');"
      " w.document.write('<title>Written</title>hi'); w.document.close()\">write</button>",
      "<title>Second</title><p>Two</p>");
  ASSERT_TRUE(show(served.url() + "/", "Opener"));
  const std::uint64_t opener = root.browser->current_tab;
  const std::string opener_id = fmt::format("tab-{}", opener);
  ASSERT_TRUE(client_->ask("Target.setDiscoverTargets", R"({"discover":true})"));
  const std::string session = attach(opener);
  auto click = [&](int y) {
    for (std::string_view type : {"mousePressed", "mouseReleased"})
      ASSERT_TRUE(client_->ask(
          "Input.dispatchMouseEvent",
          fmt::format(R"({{"type":"{}","x":20,"y":{},"button":"left","clickCount":1}})", type, y),
          session));
  };
  auto opened_by_opener = [&](const json::Value& e) {
    return apptest::text_at(e, "/params/targetInfo/openerId") == opener_id;
  };

  click(20);
  const auto created = client_->event("Target.targetCreated", opened_by_opener);
  ASSERT_TRUE(created) << ::testing::PrintToString(client_->events.size());
  const auto tab = app::parse_target_id(apptest::text_at(created, "/params/targetInfo/targetId"));
  ASSERT_TRUE(tab);
  EXPECT_EQ(root.browser->current_tab, *tab) << "the new window is the tab shown";
  EXPECT_EQ(root.browser_tools->openers.at(*tab), opener);
  EXPECT_TRUE(loaded("Second"));
  const std::string popup = attach(*tab);
  EXPECT_EQ(apptest::text_at(evaluate(popup, "document.title"), "/result/result/value"), "Second");

  // A window opened blank, which the page writes into, is a tab showing what was written.
  ASSERT_TRUE(
      client_->ask("Target.activateTarget", fmt::format(R"({{"targetId":"{}"}})", opener_id)));
  click(90);
  const auto written = client_->event("Target.targetCreated", opened_by_opener);
  ASSERT_TRUE(written);
  EXPECT_TRUE(loaded("Written"));
  const auto id = app::parse_target_id(apptest::text_at(written, "/params/targetInfo/targetId"));
  ASSERT_TRUE(id);
  EXPECT_EQ(
      apptest::text_at(evaluate(attach(*id), "document.body.textContent"), "/result/result/value"),
      "hi");
  EXPECT_EQ(root.browser->tab_order.size(), 3u);
}

// The agent's picture of a page scrolled down is of what is in view there, not of the page's top:
// the band in view fills it, and its size is the viewport's.
TEST_F(DevToolsChromium, TheScreenshotToolShowsThePartOfAScrolledPageInView) {
  const apptest::LoopbackSite served(
      "<title>Long</title><body style='margin:0'>"
      "<div style='height:1000px;background:rgb(200,40,60)'></div>"
      "<div style='height:1000px;background:rgb(30,140,90)'></div>"
      "<div style='height:1000px;background:rgb(200,40,60)'></div>",
      "<title>Second</title><p>Two</p>");
  ASSERT_TRUE(show(served.url() + "/", "Long"));
  const std::string session = attach(root.browser->current_tab);
  ASSERT_EQ(apptest::text_at(evaluate(session, "scrollTo(0, 1200), String(scrollY)"),
                             "/result/result/value"),
            "1200");

  const auto shot = tool("screenshot");
  ASSERT_TRUE(shot && shot->find("picture")) << (shot ? json::write(*shot) : "no answer");
  EXPECT_NE(shot->find("caption")->as_string().find("click at the x, y you see"),
            std::string::npos);
  const auto png = quelvarine::decode_base64(shot->find("picture")->as_string());
  ASSERT_TRUE(png);
  const auto picture =
      ui::decode_png(std::span(reinterpret_cast<const std::uint8_t*>(png->data()), png->size()));
  ASSERT_TRUE(picture) << picture.error();
  EXPECT_EQ(picture->width, 400u);
  EXPECT_EQ(picture->height, 300u);
  // As 0xRRGGBB from the picture's BGRA rows.
  auto pixel = [&](std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = &picture->frames[0].bgra[(y * picture->width + x) * 4];
    return static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
  };
  for (const std::uint32_t y : {5u, 150u, 295u})
    EXPECT_EQ(pixel(200, y), 0x1e8c5au) << "at y " << y << ": " << std::hex << pixel(200, y);
}

// Whatever holds a page, a client's navigate of it is answered within its limit from the call,
// saying what holds the page: here a page that shows alert after alert, whose process takes the
// new document, which the page would show once its alerts end, so that the navigation may still
// go on; the agent's navigate tool is bounded the same way and says what holds the page. Below, a
// page that asks before it is left and then spins, whose page process does not answer even the
// first navigate.
TEST_F(DevToolsChromium, ANavigateOfAHeldPageIsAnsweredWithinItsLimitSayingWhatHoldsIt) {
  const apptest::LoopbackSite served("<title>Nag</title><p>Nag</p>",
                                     "<title>Second</title><p>Two</p>");
  ASSERT_TRUE(show(served.url() + "/", "Nag"));
  const std::uint64_t tab = root.browser->current_tab;
  const std::string session = attach(tab);
  auto go = [&](const std::string& to) {
    return client_->ask("Page.navigate", fmt::format(R"({{"url":"{}"}})", to), session, 60s);
  };

  ASSERT_TRUE(evaluate(session, "setTimeout(() => { for (;;) alert('Again') }, 0)"));
  ASSERT_TRUE(client_->event("Page.javascriptDialogOpening"));
  for (int i = 0; i < 2; ++i) {
    const auto held = go(served.url() + "/second");
    EXPECT_EQ(apptest::text_at(held, "/error/message"),
              may_go_on("the page is showing a dialog (alert \"Again\"); answer it first"))
        << "navigate " << i << ": " << (held ? json::write(*held) : "no answer");
  }
  EXPECT_EQ(root.model.browser->url, served.url() + "/") << "the tab stays on its page";
  const auto by_tool = tool("navigate", fmt::format(R"({{"url":"{}/second"}})", served.url()));
  EXPECT_EQ(
      by_tool ? json::write(*by_tool) : "no answer",
      R"({"ok":false,"error":"the page is showing a dialog (alert \"Again\"); answer it first"})");
}

TEST_F(DevToolsChromium, ANavigateOfAPageThatAsksBeforeItIsLeftAndThenSpinsIsAnswered) {
  const apptest::LoopbackSite served("<title>Ask</title><p>Ask</p>",
                                     "<title>Second</title><p>Two</p>");
  ASSERT_TRUE(show(served.url() + "/", "Ask"));
  const std::string asking = attach(root.browser->current_tab);
  ASSERT_TRUE(evaluate(asking,
                       "onbeforeunload = (e) => { e.preventDefault(); return e.returnValue = "
                       "'Leave?' }; setTimeout(() => { for (;;) {} }, 0); 1"));
  ASSERT_NE(busy_page_drawer(), 0);
  for (int i = 0; i < 2; ++i) {
    const auto held = client_->ask(
        "Page.navigate", fmt::format(R"({{"url":"{}/second"}})", served.url()), asking, 60s);
    EXPECT_EQ(apptest::text_at(held, "/error/message"),
              fmt::format("the page did not leave for {}/second: it has not answered for 10 s (a "
                          "script of its own may be running without end)",
                          served.url()))
        << "navigate " << i << ": " << (held ? json::write(*held) : "no answer");
  }
  EXPECT_EQ(root.model.browser->url, served.url() + "/") << "the tab stays on its page";
}

}  // namespace

namespace {

constexpr std::string_view kCalm = "<title>Calm</title><p>Calm</p>";

std::string server_text(const std::string& url) {
  return fmt::format("the page did not leave for {}: its server has not answered for 10 s", url);
}

std::string script_text(const std::string& url) {
  return fmt::format(
      "the page did not leave for {}: it has not answered for 10 s (a script of its own may be "
      "running without end)",
      url);
}

// The port of a loopback site's address.
std::string port_of(const apptest::LoopbackSite& site) {
  return site.url().substr(site.url().rfind(':') + 1);
}

}  // namespace

// However the page process comes to wait for a server (a redirect from a page that answers at
// once to a server elsewhere that holds the request, or a server that sends its headers at once,
// naming no type, and holds the body the page process would tell the type from), a navigate is
// answered at its limit saying the server has not answered, and the navigation is stopped there:
// once the servers answer at last, the tab is still on its page.
TEST_F(DevToolsChromium, ANavigateWhoseDocumentWaitsForAServerElsewhereStopsSayingSo) {
  apptest::LoopbackSite slow({{"/slow", "<title>Slow</title><p>Slow</p>"}}, {"/slow"});
  apptest::LoopbackSite typeless(apptest::SitePlan{
      .pages = {{"/late", "<title>Late</title><p>Late</p>"}}, .held_bodies = {"/late"}});
  apptest::LoopbackSite served(apptest::SitePlan{
      .pages = {{"/", std::string(kCalm)}},
      .redirects = {{"/port", slow.url() + "/slow"},
                    {"/host", fmt::format("http://localhost:{}/slow", port_of(slow))}}});
  ASSERT_TRUE(show(served.url() + "/", "Calm"));
  const std::uint64_t tab = root.browser->current_tab;
  const std::string session = attach(tab);
  const TabPlace home{served.url() + "/", "Calm", "loaded", served.url() + "/"};

  struct Case {
    std::string_view what;
    std::string url;
  };
  const Case cases[] = {{"a redirect to another port", served.url() + "/port"},
                        {"a redirect to another host name", served.url() + "/host"},
                        {"headers without a type", typeless.url() + "/late"}};
  for (const Case& c : cases) {
    const auto held =
        client_->ask("Page.navigate", fmt::format(R"({{"url":"{}"}})", c.url), session, 60s);
    EXPECT_EQ(apptest::text_at(held, "/error/message"), server_text(c.url))
        << c.what << ": " << (held ? json::write(*held) : "no answer");
    EXPECT_EQ(place_of(tab), home) << c.what << ": the tab stays on its page";
  }
  EXPECT_EQ(slow.held_requests(), 2u);
  EXPECT_EQ(typeless.held_requests(), 1u);

  slow.release();
  typeless.release();
  EXPECT_EQ(page_place(session), "/ Calm");
  EXPECT_EQ(place_of(tab), home);
}

// Two navigates sent together to a page that answers late: the first is answered that the other
// took its place, and the tab follows the second, so that the second's answer says where the tab
// is: back on its own page when the server has not answered at the limit, else on the new page,
// in the window and in the target list alike.
TEST_F(DevToolsChromium, TwoNavigatesAtOnceAreAnsweredAsTheTabFollowsThem) {
  apptest::LoopbackSite served({{"/", std::string(kCalm)}, {"/slow", "<title>Slow</title>"}},
                               {"/slow"});
  apptest::LoopbackSite later({{"/slow", "<title>Later</title><p>Later</p>"}}, {"/slow"});
  ASSERT_TRUE(show(served.url() + "/", "Calm"));
  const std::uint64_t tab = root.browser->current_tab;
  const std::string session = attach(tab);
  root.devtools->clock = [this] { return Clock::now() + skipped_; };
  auto twice = [&](const std::string& url) {
    const std::string params = fmt::format(R"({{"url":"{}"}})", url);
    const std::uint64_t first = client_->send("Page.navigate", params, session);
    return std::pair(first, client_->send("Page.navigate", params, session));
  };
  auto replaced = [&](std::uint64_t id) {
    return apptest::text_at(client_->answer(id), "/result/errorText");
  };

  const std::string slow = served.url() + "/slow";
  const auto [first, second] = twice(slow);
  EXPECT_EQ(replaced(first), "another navigation of the tab took its place");
  ASSERT_TRUE(document_held_by(served));
  skipped_ = 10s;
  const auto held = client_->answer(second);
  EXPECT_EQ(apptest::text_at(held, "/error/message"), server_text(slow))
      << (held ? json::write(*held) : "no answer");
  const TabPlace home{served.url() + "/", "Calm", "loaded", served.url() + "/"};
  EXPECT_EQ(place_of(tab), home) << "the tab stays on its page";
  served.release();
  EXPECT_EQ(page_place(session), "/ Calm");
  EXPECT_EQ(place_of(tab), home);

  const std::string late = later.url() + "/slow";
  const auto [again, last] = twice(late);
  EXPECT_EQ(replaced(again), "another navigation of the tab took its place");
  ASSERT_TRUE(until([&] { return later.held_requests() == 1; }));
  later.release();
  const auto taken = client_->answer(last);
  EXPECT_FALSE(apptest::text_at(taken, "/result/loaderId").empty())
      << (taken ? json::write(*taken) : "no answer");
  ASSERT_TRUE(loaded("Later"));
  EXPECT_EQ(place_of(tab), (TabPlace{late, "Later", "loaded", late}));
  EXPECT_EQ(page_place(session), "/slow Later");
}

// A page whose script never ends, from before its load has ended, is left twice: each time the
// answer says a script holds it, though the server of the address answered at once, and that the
// navigation, which its process took, may still go on.
TEST_F(DevToolsChromium, ANavigateFromAPageThatSpinsBeforeItHasLoadedNamesItsScript) {
  const apptest::LoopbackSite served(
      {{"/",
        "<title>Early</title><img src='/picture'><script>document.addEventListener("
        "'DOMContentLoaded', () => setTimeout(() => { for (;;) {} }, 100))</script>"},
       {"/picture", ""},
       {"/second", "<title>Second</title><p>Two</p>"}},
      {"/picture"});
  ASSERT_TRUE(app::navigate_browser_tab(root, served.url() + "/"));
  app::ensure_current_page(root);
  ASSERT_TRUE(until([&] { return root.browser->current_page != nullptr; }));
  app::place_browser_page(*root.browser->current_page, app::PageBounds{0, 0, 400, 300}, true);
  ASSERT_TRUE(until([&] { return root.model.browser->title == "Early"; }));
  const std::string session = attach(root.browser->current_tab);
  ASSERT_NE(busy_page_drawer(), 0);
  ASSERT_EQ(root.model.browser->status, "loading") << "the page has not loaded";

  const std::string second = served.url() + "/second";
  for (int i = 0; i < 2; ++i) {
    const auto held =
        client_->ask("Page.navigate", fmt::format(R"({{"url":"{}"}})", second), session, 60s);
    EXPECT_EQ(apptest::text_at(held, "/error/message"), may_go_on(script_text(second)))
        << "navigate " << i << ": " << (held ? json::write(*held) : "no answer");
  }
  EXPECT_EQ(root.model.browser->url, served.url() + "/") << "the tab stays on its page";
}

// A navigate stopped at its limit is answered then, whatever the page process does: here it
// answers nothing at all, not even that it stopped the navigation, which may then still go on.
TEST_F(DevToolsChromium, ANavigateIsAnsweredAtItsLimitWhenThePageProcessSaysNothing) {
  apptest::LoopbackSite served({{"/", std::string(kCalm)}, {"/slow", "<title>Slow</title>"}},
                               {"/slow"});
  ASSERT_TRUE(show(served.url() + "/", "Calm"));
  const std::uint64_t tab = root.browser->current_tab;
  const std::string session = attach(tab);
  root.devtools->clock = [this] { return Clock::now() + skipped_; };
  const std::string slow = served.url() + "/slow";
  const std::uint64_t go =
      client_->send("Page.navigate", fmt::format(R"({{"url":"{}"}})", slow), session);
  ASSERT_TRUE(document_held_by(served));

  const pid_t chromium = root.browser->chromium->process_id();
  ASSERT_EQ(::kill(chromium, SIGSTOP), 0);
  struct Resumed {
    pid_t pid;
    ~Resumed() { ::kill(pid, SIGCONT); }
  };
  {
    const Resumed resumed{chromium};
    skipped_ = 10s;
    const auto held = client_->answer(go);
    EXPECT_EQ(apptest::text_at(held, "/error/message"), may_go_on(server_text(slow)))
        << (held ? json::write(*held) : "no answer");
    EXPECT_EQ(root.model.browser->url, served.url() + "/") << "the tab stays on its page";
    EXPECT_EQ(root.model.browser->status, "loaded");
  }
  // Once the page process, going on, has taken what was sent it meanwhile, the stop among it,
  // the server answers.
  EXPECT_EQ(page_place(session), "/ Calm");
  served.release();
  EXPECT_EQ(page_place(session), "/ Calm");
  EXPECT_EQ(place_of(tab), (TabPlace{served.url() + "/", "Calm", "loaded", served.url() + "/"}));
}

// A tab opened behind, with no page yet, is navigated as a shown tab is: its page is made, blank,
// and the navigate is answered within its limit from the call, saying where the tab is; what the
// client asks of the tab next is answered from there while the server still holds the request.
TEST_F(DevToolsChromium, ANavigateOfATabOpenedBehindIsAnsweredWithinItsLimit) {
  apptest::LoopbackSite served({{"/", std::string(kCalm)}, {"/slow", "<title>Slow</title>"}},
                               {"/slow"});
  ASSERT_TRUE(show(served.url() + "/", "Calm"));
  const auto created =
      client_->ask("Target.createTarget", R"({"url":"about:blank","background":true})");
  const auto tab = app::parse_target_id(apptest::text_at(created, "/result/targetId"));
  ASSERT_TRUE(tab) << (created ? json::write(*created) : "no answer");
  ASSERT_NE(*tab, root.browser->current_tab) << "the tab is behind";
  const std::string session = attach(*tab);
  freeze();
  const std::string slow = served.url() + "/slow";
  const std::uint64_t go =
      client_->send("Page.navigate", fmt::format(R"({{"url":"{}"}})", slow), session);
  ASSERT_TRUE(document_held_by(served, *tab));
  pass(10s);
  const auto held = client_->answer(go);
  EXPECT_EQ(apptest::text_at(held, "/error/message"), server_text(slow))
      << (held ? json::write(*held) : "no answer");
  const TabPlace blank{"about:blank", "", "loaded", "about:blank"};
  EXPECT_EQ(place_of(*tab), blank) << "the tab stays on its blank page";
  EXPECT_EQ(page_place(session), "blank ");
  served.release();
  EXPECT_EQ(page_place(session), "blank ");
  EXPECT_EQ(place_of(*tab), blank);
}

// A page whose script holds it (here a request of its own that its server holds) takes the
// document of a navigation away, and no stop takes that back: the navigate is answered as taken
// when the page shows the document within a second of the limit, else it is told that the
// navigation may still go on; once the page goes, the client hears of it as of any navigation,
// and the tab, the pane and the target list follow.
TEST_F(DevToolsChromium, ANavigateThatCannotBeStoppedIsAnsweredWithWhatThePageDoes) {
  struct Case {
    std::string_view what;
    bool shown_within_the_second;
  };
  for (const Case c : {Case{"let go within the second", true}, Case{"held past it", false}}) {
    apptest::LoopbackSite served({{"/", std::string(kCalm)},
                                  {"/second", "<title>Second</title><p>Two</p>"},
                                  {"/hold", "held"}},
                                 {"/hold"});
    ASSERT_TRUE(show(served.url() + "/", "Calm")) << c.what;
    const std::uint64_t tab = root.browser->current_tab;
    const std::string session = attach(tab);
    freeze();
    ASSERT_TRUE(evaluate(session,
                         "setTimeout(() => { const x = new XMLHttpRequest(); x.open('GET', "
                         "'/hold', false); x.send() }, 0); 1"));
    ASSERT_TRUE(until([&] { return served.held_requests() == 1; })) << c.what;
    const std::string second = served.url() + "/second";
    const std::uint64_t go =
        client_->send("Page.navigate", fmt::format(R"({{"url":"{}"}})", second), session);
    ASSERT_TRUE(document_taken(tab)) << c.what;
    pass(10s);
    const TabPlace home{served.url() + "/", "Calm", "loaded", served.url() + "/"};
    ASSERT_TRUE(until([&] { return root.model.browser->url == home.url; }))
        << c.what << ": the tab is back on its page at the limit";
    if (c.shown_within_the_second) {
      served.release();
      const auto taken = client_->answer(go);
      EXPECT_FALSE(apptest::text_at(taken, "/result/loaderId").empty())
          << c.what << ": " << (taken ? json::write(*taken) : "no answer");
    } else {
      pass(1s);
      const auto held = client_->answer(go);
      EXPECT_EQ(apptest::text_at(held, "/error/message"), may_go_on(script_text(second)))
          << c.what << ": " << (held ? json::write(*held) : "no answer");
      EXPECT_EQ(place_of(tab), home) << c.what;
      client_->events.clear();
      served.release();
    }
    const auto navigated = client_->event("Page.frameNavigated", [&](const json::Value& e) {
      return apptest::text_at(e, "/params/frame/url") == second;
    });
    ASSERT_TRUE(navigated) << c.what;
    if (!c.shown_within_the_second) {
      EXPECT_TRUE(std::ranges::any_of(client_->events,
                                      [](const json::Value& e) {
                                        return apptest::text_at(e, "/method") ==
                                               "Page.frameStartedLoading";
                                      }))
          << c.what << ": the navigation is told whole";
    }
    ASSERT_TRUE(loaded("Second")) << c.what;
    EXPECT_EQ(place_of(tab), (TabPlace{second, "Second", "loaded", second})) << c.what;
    EXPECT_EQ(page_place(session), "/second Second") << c.what;
  }
}

// A page whose script never ends, whose process took the document of a first navigate away, is
// left again for an address fetched before: though no server is waited for (the browser's cache
// answers, or the server's 304), the answer names the script that holds the page.
TEST_F(DevToolsChromium, ANavigateFromASpinningPageToAnAddressFetchedBeforeNamesItsScript) {
  apptest::LoopbackSite served(apptest::SitePlan{.pages = {{"/", std::string(kCalm)},
                                                           {"/fresh", "<title>Fresh</title>"},
                                                           {"/kept", "<title>Kept</title>"},
                                                           {"/same", "<title>Same</title>"}},
                                                 .cached = {"/kept"},
                                                 .revalidated = {"/same"}});
  ASSERT_TRUE(show(served.url() + "/", "Calm"));
  for (const auto& [path, title] :
       std::vector<std::pair<std::string, std::string>>{{"/kept", "Kept"}, {"/same", "Same"}}) {
    ASSERT_TRUE(app::navigate_browser_tab(root, served.url() + path));
    ASSERT_TRUE(loaded(title));
  }
  ASSERT_TRUE(app::navigate_browser_tab(root, served.url() + "/"));
  ASSERT_TRUE(loaded("Calm"));
  const std::uint64_t tab = root.browser->current_tab;
  const std::string session = attach(tab);
  freeze();
  (void)client_->send("Runtime.evaluate", R"({"expression":"for (;;) {}"})", session);
  ASSERT_NE(busy_page_drawer(), 0);
  auto page = [&] { return app::browser_page_of_tab(root, tab); };
  // Answered once the page process has told what `told` waits for and the limit has passed.
  auto leave = [&](const std::string& url, const std::function<bool()>& told) {
    const std::uint64_t go =
        client_->send("Page.navigate", fmt::format(R"({{"url":"{}"}})", url), session);
    EXPECT_TRUE(until(told)) << url;
    pass(10s);
    EXPECT_TRUE(until([&] { return root.model.browser->url == served.url() + "/"; })) << url;
    pass(1s);
    const auto answer = client_->answer(go);
    return answer ? apptest::text_at(answer, "/error/message") : "no answer";
  };

  const std::string fresh = served.url() + "/fresh";
  EXPECT_EQ(leave(fresh, [&] { return page()->layer->holds_taken_document(); }),
            may_go_on(script_text(fresh)));
  const std::string kept = served.url() + "/kept";
  EXPECT_EQ(leave(kept, [&] { return page()->layer->document_waits_for_server(); }),
            may_go_on(script_text(kept)))
      << "kept by the browser";
  const std::string same = served.url() + "/same";
  const std::size_t not_modified = served.not_modified();
  EXPECT_EQ(leave(same, [&] { return served.not_modified() > not_modified; }),
            may_go_on(script_text(same)))
      << "answered 304";
  EXPECT_EQ(place_of(tab), (TabPlace{served.url() + "/", "Calm", "loaded", served.url() + "/"}));
}
