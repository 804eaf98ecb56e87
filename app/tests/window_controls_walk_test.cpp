// No control of the window does nothing when pressed. Against the stand-in on the headless
// backend, every element that the sidebar, the toolbar, the composer, the waiting cards and the
// message rows draw and that shows the pointing hand under the pointer is pressed, each in a
// fresh window, and something must follow: the model or its snapshot, the frame, a notice, the
// clipboard, a dialog or a page opened. Controls that a press shows (a menu's rows) are walked
// the same way, one press deeper.
//
// Each control is pressed in a fresh window on a new answer, so the walk is long: it is cut into
// parts, and ctest runs the parts in shards side by side.
// ctest shards: 4
#include "app/src/core/root.h"
#include "app/src/dictation/audio_host.h"
#include "app/src/model/state_snapshot.h"
#include "app/tests/support/dictation_host.h"
#include "app/tests/support/standin_window.h"
#include "app/tests/support/window_app.h"
#include "json/src/reader.h"
#include "json/src/writer.h"
#include "quelvarine/tests/support/standin.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <set>
#include <thread>

namespace {

using namespace std::chrono_literals;

// What a press may change, as one comparable value.
struct Seen {
  std::string model;
  std::string frame;
  const void* notice = nullptr;
  std::string clipboard;
  std::size_t dialogs = 0;
  std::size_t pages = 0;
  std::optional<ui::FocusId> focus;
  bool operator==(const Seen&) const = default;
};

// The session and messages a scene was made with, so that a press found in one scene can be
// replayed in the next, whose ids differ.
struct Scene {
  std::vector<std::string> ids;  // the session first, then its messages in order
};

using Regions = std::set<std::string_view>;
const Regions kWindowRegions = {"sidebar", "toolbar", "composer-column"};

// The element lies in one of the regions (by an element id on its path), or is a message button.
bool walked_region(std::string_view path, const Regions& regions) {
  static const std::string_view kMessageButtons[] = {"copy-message-", "fork-message-",
                                                     "rewind-message-", "retry-message-"};
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view segment = path.substr(start, end - start);
    if (regions.contains(segment)) return true;
    if (std::ranges::any_of(kMessageButtons, [&](auto p) { return segment.starts_with(p); }))
      return true;
    start = end + 1;
  }
  return false;
}

std::string leaf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); !from.empty() && at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

class WindowControlsWalk : public apptest::StandinWindow {
 protected:
  // A microphone that always opens: with the machine's own, whether dictation fails before its
  // Stop is pressed depends on how long the audio system takes to answer.
  void SetUp() override {
    StandinWindow::SetUp();
    app::use_audio_host(apptest::fed_audio_host({}));
  }
  void TearDown() override {
    StandinWindow::TearDown();
    app::use_audio_host(nullptr);
  }
  ui::headless::TestWindow& w() { return win_->window(); }

  std::string session(const std::string& title) { return titled_session(title); }
  json::Value messages(const std::string& id) {
    return json::parse(call("GET", "/session/" + id + "/message").body).value_or(json::Value());
  }
  // The id of the session's last message once the engine finished it as an answer.
  std::optional<std::string> answer(const std::string& id) {
    const json::Value list = messages(id);
    if (!list.is_array() || list.as_array().empty()) return std::nullopt;
    const json::Value* info = list.as_array().back().find("info");
    const json::Value* role = info ? info->find("role") : nullptr;
    const json::Value* time = info ? info->find("time") : nullptr;
    if (!role || !role->is_string() || role->as_string() != "assistant" || !time ||
        !time->find("completed"))
      return std::nullopt;
    return info->find("id")->as_string();
  }
  bool pending(const std::string& endpoint, const std::string& id) {
    const auto list = json::parse(call("GET", endpoint).body);
    if (!list || !list->is_array()) return false;
    return std::ranges::any_of(list->as_array(), [&](const json::Value& r) {
      const json::Value* s = r.find("sessionID");
      return s && s->is_string() && s->as_string() == id;
    });
  }
  static bool until(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + qvtest::kHangBound;
    while (std::chrono::steady_clock::now() < end) {
      if (done()) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }
  // No turn of an earlier scene runs on: no session's newest message is an answer still being
  // written, but for one that waits on a card. A turn that runs on moves its row up the list,
  // under a press.
  bool engine_at_rest() {
    const auto listed = json::parse(call("GET", "/session").body);
    if (!listed || !listed->is_array()) return false;
    return std::ranges::all_of(listed->as_array(), [&](const json::Value& s) {
      const json::Value* id = s.find("id");
      if (!id || !id->is_string()) return false;
      const json::Value held = messages(id->as_string());
      if (!held.is_array() || held.as_array().empty()) return true;
      const json::Value* info = held.as_array().back().find("info");
      const json::Value* role = info ? info->find("role") : nullptr;
      const json::Value* time = info ? info->find("time") : nullptr;
      return !role || !role->is_string() || role->as_string() != "assistant" ||
             (time && time->find("completed")) || pending("/permission", id->as_string()) ||
             pending("/question", id->as_string());
    });
  }
  // Every answer the window's start asked for is in, and no transcript load runs: what a load
  // changes is not taken for a press's effect, and the rows stand where the answers put them.
  bool settled() { return start_up_answered() && !win_->root().transcript_load.session_id; }
  void settle() {
    EXPECT_TRUE(win_->pump_until([&] { return settled(); }));
    // Opening the session focused its composer; with nothing focused, a press that only brings
    // the keyboard back to it (the open session's own row) is seen to act.
    w().window().blur();
    w().move_to(ui::Point{ui::px(1270), ui::px(5)});
    win_->draw();
  }

  // A fresh window with session `id` open, once it shows the element `shown`.
  Scene open_on(const std::string& id, const std::string& shown) {
    EXPECT_TRUE(until([&] { return engine_at_rest(); }));
    win_.reset();
    open_window();
    EXPECT_TRUE(win_->pump_until([&] {
      win_->draw();
      return w().bounds("session-" + id).has_value() && settled();
    })) << "listed: "
        << id;
    EXPECT_TRUE(w().click("session-" + id));
    EXPECT_TRUE(win_->pump_until([&] {
      win_->draw();
      return !win_->model().busy_sessions.contains(id) && w().bounds(shown).has_value();
    })) << "shown: "
        << shown;
    settle();
    Scene scene{{id}};
    for (const auto& m : win_->model().transcript) scene.ids.push_back(m.id);
    return scene;
  }

  // A session of its own with one answer, so that a press that forks, rewinds or deletes it
  // leaves the next scene as it was.
  Scene idle_scene() {
    const std::string id = session("Walk the controls");
    EXPECT_EQ(
        qvtest::send_prompt(engine_->url(), engine_->token(), project_.string(), id, "Say hello"),
        204);
    std::optional<std::string> last;
    EXPECT_TRUE(until([&] { return (last = answer(id)).has_value(); }));
    return open_on(id, "retry-message-" + last.value_or(""));
  }
  // A session waiting on the card that `prompt`'s marker word asks for.
  Scene card_scene(const std::string& prompt, const std::string& endpoint,
                   const std::string& card) {
    const std::string id = session("Walk the card");
    EXPECT_EQ(qvtest::send_prompt(engine_->url(), engine_->token(), project_.string(), id, prompt),
              204);
    EXPECT_TRUE(until([&] { return pending(endpoint, id) && engine_at_rest(); }));
    win_.reset();
    open_window();
    EXPECT_TRUE(win_->pump_until([&] {
      win_->draw();
      return w().bounds("session-" + id).has_value() && settled();
    }));
    EXPECT_TRUE(w().click("session-" + id));
    EXPECT_TRUE(win_->pump_until([&] {
      win_->draw();
      return w().bounds(card).has_value();
    })) << card;
    settle();
    Scene scene{{id}};
    for (const auto& m : win_->model().transcript) scene.ids.push_back(m.id);
    return scene;
  }

  std::string frame_print() {
    std::vector<std::string> lines;
    for (const auto& [path, b] : w().window().all_element_bounds())
      if (path.find("live-row") == std::string::npos)
        lines.push_back(fmt::format("{} {} {} {} {}", path, b.origin.x.f(), b.origin.y.f(),
                                    b.size.width.f(), b.size.height.f()));
    std::ranges::sort(lines);
    // The running turn's spinner and clock change on their own.
    const auto live = w().bounds("live-row");
    for (const ui::headless::PaintOp& op : w().painted())
      if (!live || !live->intersects(op.bounds))
        lines.push_back(fmt::format("{} {} {} {} {} {} {} {} {} {}", static_cast<int>(op.kind),
                                    op.bounds.origin.x.f(), op.bounds.origin.y.f(),
                                    op.bounds.size.width.f(), op.bounds.size.height.f(), op.color.r,
                                    op.color.g, op.color.b, op.color.a, op.source));
    return fmt::format("{}", fmt::join(lines, "\n"));
  }
  Seen seen() {
    const auto& platform = win_->test_app().platform();
    const auto& notice = win_->root().view.notice;
    return Seen{json::write(app::serialize_state_snapshot(win_->model())),
                frame_print(),
                notice ? static_cast<const void*>(notice->get()) : nullptr,
                win_->model().clipboard.text,
                platform.prompts.size(),
                platform.opened_urls.size(),
                focused_id()};
  }
  std::optional<ui::FocusId> focused_id() {
    const auto handle = w().window().focused();
    return handle ? std::optional(handle->id()) : std::nullopt;
  }
  bool pointing(const std::string& id) {
    if (!w().move_to(id)) return false;
    win_->draw();
    return w().platform_window().cursor == ui::CursorStyle::PointingHand;
  }
  // The controls of the walked regions in the last frame: ids met once, under a pointing hand.
  std::vector<std::string> controls(const Regions& regions) {
    std::map<std::string, int> count;
    for (const auto& [path, b] : w().window().all_element_bounds())
      if (walked_region(path, regions) && !b.empty()) ++count[leaf(path)];
    std::vector<std::string> out;
    for (const auto& [id, n] : count)
      if (n == 1 && pointing(id)) out.push_back(id);
    w().move_to(ui::Point{ui::px(1270), ui::px(5)});
    win_->draw();
    return out;
  }
  std::set<std::string> drawn_ids() {
    std::set<std::string> ids;
    for (const auto& [path, b] : w().window().all_element_bounds()) ids.insert(leaf(path));
    return ids;
  }
  static std::string generic(std::string id, const Scene& s) {
    for (std::size_t i = 0; i < s.ids.size(); ++i)
      id = replace_all(id, s.ids[i], fmt::format("{{{}}}", i));
    return id;
  }
  static std::string concrete(std::string id, const Scene& s) {
    for (std::size_t i = 0; i < s.ids.size(); ++i)
      id = replace_all(id, fmt::format("{{{}}}", i), s.ids[i]);
    return id;
  }
  // Presses `id` and waits for what follows; true when something did.
  bool press_changes(const std::string& id) {
    if (!w().move_to(id)) return false;
    win_->draw();
    win_->pump_until([] { return false; }, 50ms);
    const Seen before = seen();
    if (!w().click(id)) return false;
    return win_->pump_until([&] { return seen() != before; });
  }

  // Walks the scene's controls of part `part` of `parts` (every `parts`-th, in frame order) that
  // the scene `make` sets up, and one press deeper into what each shows.
  void walk(const std::function<Scene()>& make, const Regions& regions, int part = 0,
            int parts = 1) {
    Scene scene = make();
    std::vector<std::string> all;
    for (const std::string& id : controls(regions)) all.push_back(generic(id, scene));
    ASSERT_FALSE(all.empty());
    std::vector<std::string> first;
    for (std::size_t i = static_cast<std::size_t>(part); i < all.size();
         i += static_cast<std::size_t>(parts))
      first.push_back(all[i]);
    // What the scene draws itself is walked by the part it falls to, not again one press deeper.
    std::set<std::string> known(all.begin(), all.end());
    std::vector<std::string> idle;
    std::vector<std::pair<std::string, std::string>> deeper;
    for (const std::string& id : first) {
      scene = make();
      const std::set<std::string> before = drawn_ids();
      if (!press_changes(concrete(id, scene))) {
        idle.push_back(id);
        continue;
      }
      win_->draw();
      for (const std::string& shown : controls(regions)) {
        const std::string g = generic(shown, scene);
        // Controls of sessions and messages the press made are those of the scene's own kind.
        // A row's dot and status slot press the row, walked itself.
        const bool replayable = g.find("ses_") == std::string::npos &&
                                g.find("msg_") == std::string::npos && !g.starts_with("running-") &&
                                !g.starts_with("status-");
        if (replayable && !before.contains(shown) && known.insert(g).second)
          deeper.emplace_back(id, g);
      }
    }
    for (const auto& [opener, id] : deeper) {
      scene = make();
      ASSERT_TRUE(w().click(concrete(opener, scene))) << opener;
      const std::string shown = concrete(id, scene);
      win_->pump_until([&] { return w().bounds(shown).has_value(); });
      if (!press_changes(shown)) idle.push_back(opener + " > " + id);
    }
    EXPECT_TRUE(idle.empty()) << "pressed and nothing followed: "
                              << fmt::format("{}", fmt::join(idle, ", "));
    std::cerr << "walked " << first.size() << " controls and " << deeper.size()
              << " shown by them: " << fmt::format("{}", fmt::join(known, " ")) << "\n";
  }
};

constexpr int kWindowParts = 6;

class WindowControlsWalkPart : public WindowControlsWalk,
                               public ::testing::WithParamInterface<int> {};

TEST_P(WindowControlsWalkPart, EveryControlOfTheSidebarToolbarComposerAndMessagesActs) {
  walk([&] { return idle_scene(); }, kWindowRegions, GetParam(), kWindowParts);
}

INSTANTIATE_TEST_SUITE_P(Parts, WindowControlsWalkPart, ::testing::Range(0, kWindowParts));

TEST_F(WindowControlsWalk, EveryControlOfThePermissionCardActs) {
  walk([&] { return card_scene("Ask permission first", "/permission", "permission-card"); },
       {"permission-card"});
}

TEST_F(WindowControlsWalk, EveryControlOfTheQuestionCardActs) {
  walk([&] { return card_scene("Look around, then a question", "/question", "question-card"); },
       {"question-card"});
}

TEST_F(WindowControlsWalk, EveryControlOfThePlanCardActs) {
  walk([&] { return card_scene("plan:ready", "/permission", "plan-card"); }, {"plan-card"});
}

}  // namespace
