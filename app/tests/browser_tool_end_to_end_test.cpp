// The agent drives the built-in browser end to end: the application starts its DevTools endpoint
// (KVO_DEVTOOLS_FILE), the stand-in engine is started with the `builtin_browser` entry naming it,
// and a scripted turn calls the browser tools over that websocket. The page is a layer that
// answers as a page would; the transcript ends with the browser steps and their answers.
#include "app/src/browser/browser_tabs.h"
#include "app/src/core/cdp_state.h"
#include "app/src/core/root.h"
#include "app/src/devtools/cdp_server.h"
#include "app/src/engine/engine_starter_config.h"
#include "app/src/model/step_lookups.h"
#include "app/src/views/browser/tools/tab_page_events.h"
#include "app/src/views/conversation/steps/step_title.h"
#include "app/tests/browser_tool_fake_page.h"
#include "app/tests/support/standin_window.h"
#include "json/src/reader.h"
#include "quelvarine/src/client/engine_client.h"
#include "quelvarine/src/server/start_server.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>

namespace {

using apptest::AnsweringPageLayer;
using apptest::ScriptCall;

// A page that reports its loads and answers the tools' scripts about one small site.
class SitePage : public AnsweringPageLayer {
 public:
  SitePage(app::AppMessageSender sender, std::uint64_t tab)
      : sender_(std::move(sender)), tab_(tab) {
    evaluate = [](const ScriptCall& s) -> app::DevToolsAnswer {
      auto has = [&](std::string_view part) {
        return s.expression.find(part) != std::string::npos;
      };
      if (has("location.href") && !has("__kvo")) return string_result("Site\nhttp://site.test/");
      if (has("Nothing on the page matches")) return string_result("ref_1 link \"more\" → /more");
      if (has("JSON.stringify({ x: b.left"))
        return string_result(R"({"x":30,"y":12,"line":"ref_1 link \"more\" → /more"})");
      if (has("Typed into")) return string_result("Typed into ref_2 textbox \"q\" value=\"hello\"");
      if (has("(more: use find"))
        return string_result("Site — http://site.test/\nref_1 link \"more\" → /more");
      if (has("more characters)"))
        return string_result("Site\nhttp://site.test/\n\nHello from the site");
      if (has("[innerWidth, innerHeight]"))
        return {*json::parse(R"({"result":{"type":"object","value":[1280,800]}})"), ""};
      if (has("return (document.title")) return string_result("Site");
      return string_result("ok");
    };
  }
  void opened(const std::string& url) {
    app::send_app_message(sender_,
                          app::page_event_message(tab_, app::PageEventKind::Title, "Site"));
    app::send_app_message(sender_,
                          app::page_event_message(tab_, app::PageEventKind::LoadFinished, url));
  }
  void load(std::string_view url) override {
    AnsweringPageLayer::load(url);
    opened(std::string(url));
  }

 private:
  app::AppMessageSender sender_;
  std::uint64_t tab_;
};

class BrowserToolEndToEnd : public apptest::StandinWindow {
 protected:
  void SetUp() override { std::filesystem::create_directories(project_); }
  // The window first, so its endpoint is there for the engine's configuration: the start-up's
  // own (from KVO_DEVTOOLS_FILE, once a process) or one started for this window.
  void open(ui::Appearance appearance, bool from_start_up, bool with_browser = true) {
    win_.emplace(project_, ui::headless::Rendering::Pixels, appearance);
    app::Root& root = win_->root();
    std::string address;
    if (from_start_up) {
      std::ifstream in(address_file_);
      address.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
      auto endpoint = app::start_devtools_endpoint(root.sender);
      ASSERT_TRUE(endpoint) << endpoint.error();
      root.devtools->outbox = endpoint->outbox;
      address = endpoint->address;
    }
    ASSERT_TRUE(address.starts_with("ws://127.0.0.1:")) << address;
    ASSERT_TRUE(root.devtools->outbox);
    const std::string token = address.substr(address.rfind('/') + 1);
    quelvarine::ServerOptions options;
    options.bin = qvtest::standin_binary();
    options.env.emplace_back("QUELVARINE_HOME", home_.path().string());
    options.config =
        *json::parse(with_browser ? app::add_builtin_browser_mcp("{}", {address, token}) : "{}");
    if (engine_) quelvarine::stop_engine_process(*engine_);
    auto started = quelvarine::start_server(options);
    ASSERT_TRUE(started) << started.error().to_string();
    engine_.emplace(std::move(*started));
    root.browser->make_page =
        [this, &root](std::uint64_t tab,
                      const std::string& url) -> std::expected<app::PageHandle, std::string> {
      auto page = std::make_shared<SitePage>(root.sender, tab);
      page->opened(url);
      pages_.push_back(page);
      return std::make_shared<app::BrowserPage>(page);
    };
    const auto client = quelvarine::new_engine_client(engine_->url(), engine_->token());
    win_->post(app::message::ServerReady{app::EngineInfo{}, client,
                                         quelvarine::BlockingClient(client), store()});
  }
  // A session opened in the window whose turn drives the browser, played to its end.
  void play_browser_turn(std::string_view last_tool = "javascript") {
    const std::string id =
        qvtest::create_session(engine_->url(), engine_->token(), project_.string());
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(win_->pump_until([&] {
      const auto& s = win_->model().sessions;
      return std::any_of(s.begin(), s.end(), [&](const auto& e) { return e.id == id; });
    }));
    ASSERT_TRUE(win_->window().click("session-" + id));
    ASSERT_TRUE(win_->pump_until([&] { return win_->model().active_session_id == id; }));
    ASSERT_EQ(qvtest::send_prompt(engine_->url(), engine_->token(), project_.string(), id,
                                  "browser:http://site.test/"),
              204);
    ASSERT_TRUE(win_->pump_until(
        [&] {
          return tool_step(last_tool) != nullptr &&
                 std::ranges::none_of(win_->model().sessions,
                                      [](const auto& s) { return s.running; });
        },
        std::chrono::seconds(60)));
  }

  // The last message's step that called `tool` (its key and part; no key when none) and the
  // key of the group of steps the message's first step opens.
  struct TurnStep {
    std::string key, group;
    std::size_t part = 0;
  };
  TurnStep turn_step(std::string_view tool) {
    const auto& m = win_->model().transcript.back();
    TurnStep out;
    for (std::size_t i = 0; i < m.parts.size(); ++i)
      if (const auto* p = std::get_if<quelvarine::transcript::ToolPart>(&m.parts[i])) {
        if (out.group.empty()) {
          const std::string first = app::step_key(m.id, i);
          out.group = first.substr(0, first.rfind(':')) + ":g" + first.substr(first.rfind(':') + 1);
        }
        if (p->tool == tool) out = TurnStep{app::step_key(m.id, i), out.group, i};
      }
    return out;
  }

  const quelvarine::transcript::ToolPart* tool_step(std::string_view tool) {
    for (const auto& m : win_->model().transcript)
      for (const auto& p : m.parts)
        if (const auto* t = std::get_if<quelvarine::transcript::ToolPart>(&p);
            t && t->tool == "mcp__builtin_browser__" + std::string(tool) &&
            (t->status == "completed" || t->status == "error"))
          return t;
    return nullptr;
  }

  qvtest::TempDir files_;
  std::string address_file_ = (files_.path() / "devtools-address").string();
  qvtest::ScopedEnv devtools_{{"KVO_DEVTOOLS_FILE", address_file_}};
  std::vector<std::shared_ptr<SitePage>> pages_;
};

TEST_F(BrowserToolEndToEnd, TheAgentNavigatesReadsThePageAndClicksThroughTheEndpoint) {
  open(ui::Appearance::Light, true);
  play_browser_turn();
  struct Expect {
    std::string tool, status, output;
  };
  const Expect expected[] = {
      {"navigate", "completed",
       "Opened \"Site\" — http://site.test/\nRead it with get_page_text or read_page."},
      {"find", "completed", "ref_1 link \"more\" → /more"},
      {"click", "completed", "Clicked ref_1 link \"more\" → /more (at 30, 12)"},
      {"type", "completed", "Typed into ref_2 textbox \"q\" value=\"hello\""},
      {"read_page", "completed", "Site — http://site.test/\nref_1 link \"more\" → /more"},
      {"get_page_text", "completed", "Site\nhttp://site.test/\n\nHello from the site"},
      {"screenshot", "completed",
       "The built-in browser: Site — http://site.test/. Its pixels are CSS pixels: click at the x, "
       "y you see."},
      {"javascript", "completed", "Site"},
  };
  for (const Expect& e : expected) {
    const auto* step = tool_step(e.tool);
    ASSERT_TRUE(step) << e.tool;
    EXPECT_EQ(step->status, e.status) << e.tool;
    EXPECT_EQ(step->output, e.output) << e.tool;
  }
  EXPECT_EQ(win_->model().panes.right, "browser");
  ASSERT_FALSE(pages_.empty());
  EXPECT_FALSE(pages_[0]->mouse.empty()) << "the click went to the page as mouse input";
}

}  // namespace

// The window after the turn in light and dark, written out when QV_KEEP_FRAMES names a folder.
TEST_F(BrowserToolEndToEnd, TheBrowserStepsInLightAndDark) {
  for (auto [appearance, name] : {std::pair{ui::Appearance::Light, "browser_steps_light.png"},
                                  std::pair{ui::Appearance::Dark, "browser_steps_dark.png"}}) {
    win_.reset();
    open(appearance, false);
    play_browser_turn();
    win_->root().model.panes.rail = false;
    auto& w = win_->window();
    w.draw();
    // The group and the page script's step opened: its page calls as numbered rows.
    const TurnStep found = turn_step("browser_run");
    const std::string& script = found.key;
    const std::string& group = found.group;
    ASSERT_FALSE(script.empty());
    ASSERT_TRUE(w.click("tools-" + group));
    w.draw();
    ASSERT_TRUE(w.click("tool-" + script));
    w.draw();
    const auto actions = w.bounds("browser-actions-" + script);
    ASSERT_TRUE(actions) << "the page script lists its calls";
    if (const char* keep = std::getenv("QV_KEEP_FRAMES"))
      (void)w.write_png(std::string(keep) + "/" + name);
  }
}

// With the DevTools endpoint off, as it is by default, the agent's first browser step fails:
// titled by what it could not do, its error says how to let the agent in. In light and dark.
TEST_F(BrowserToolEndToEnd, AStepThatCannotReachTheBrowserIsTitledAsFailedAndSaysWhatToDo) {
  for (auto [appearance, name] :
       {std::pair{ui::Appearance::Light, "browser_step_failed_light.png"},
        std::pair{ui::Appearance::Dark, "browser_step_failed_dark.png"}}) {
    win_.reset();
    open(appearance, false, false);
    play_browser_turn("navigate");
    const auto* step = tool_step("navigate");
    ASSERT_TRUE(step);
    EXPECT_EQ(step->status, "error");
    EXPECT_NE(step->output.find("KVO_DEVTOOLS_FILE"), std::string::npos) << step->output;
    win_->root().model.panes.rail = false;
    auto& w = win_->window();
    w.draw();
    const TurnStep failed = turn_step("mcp__builtin_browser__navigate");
    const std::string& key = failed.key;
    ASSERT_FALSE(key.empty());
    const auto call = app::effective_tool_call(win_->model().transcript.back().parts[failed.part]);
    ASSERT_TRUE(call);
    EXPECT_EQ(app::step_title(*call, project_.string()).subject, "Couldn't open site.test");
    // The turn's steps before it make a group with it: opened, it lists the failed step.
    if (!w.bounds("tool-" + key)) {
      ASSERT_TRUE(w.click("tools-" + failed.group));
      w.draw();
    }
    ASSERT_TRUE(w.bounds("tool-" + key));
    ASSERT_TRUE(w.click("tool-" + key));
    w.draw();
    const std::string frame = std::string(QV_BUILD_DIR) + "/" + name;
    ASSERT_TRUE(w.write_png(frame));
  }
}
