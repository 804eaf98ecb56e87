// The split view beside the active session, on the headless backend against the stand-in: a
// person's message there shows a chip for each file sent with it ("split-{message}-{n}", n
// counting every part) above its text, and a file the agent hands over with its answer shows as a
// chip at the answer's end ("split-{message}-{part}"); a read takes the newest messages only and a
// read that fails leaves the view as it was. Frames in light and dark.
#include "app/src/core/picture_cache.h"
#include "app/src/core/split_view.h"
#include "app/src/media/attachments.h"
#include "app/src/model/running_state.h"
#include "app/tests/support/frame_ink.h"
#include "app/tests/support/media_fixtures.h"
#include "app/tests/support/standin_window.h"
#include "json/src/writer.h"
#include "quelvarine/tests/support/standin.h"
#include "quelvarine/tests/support/test_env.h"
#include "ui/src/ui.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>

namespace {

class PipelinesSplitWindow : public apptest::StandinWindow {
 protected:
  ui::headless::TestWindow& w() { return win_->window(); }
  std::string session(const std::string& title) { return titled_session(title); }
  // A prompt of text, a picture and a text file, as the composer sends them.
  void send_with_files(const std::string& id) {
    auto part = [](std::initializer_list<std::pair<const char*, std::string>> fields) {
      json::Value p = json::Value::object();
      for (const auto& [key, value] : fields) p.set(key, value);
      return p;
    };
    json::Value body = json::Value::object();
    body.set("parts",
             json::Array{part({{"type", "text"}, {"text", "look at these file:out"}}),
                         part({{"type", "file"},
                               {"mime", "image/png"},
                               {"filename", "shot.png"},
                               {"url", "data:image/png;base64," +
                                           app::base64_encode(apptest::png_bytes(64, 48))}}),
                         part({{"type", "file"},
                               {"mime", "text/plain"},
                               {"filename", "notes.txt"},
                               {"url", "data:text/plain;base64," +
                                           app::base64_encode("remember the milk\n")}})});
    EXPECT_EQ(call("POST", "/session/" + id + "/prompt_async", json::write(body)).status, 204);
  }
  void split_beside(const std::string& active, const std::string& other) {
    ASSERT_TRUE(win_->pump_until([&] {
      const auto& s = win_->model().sessions;
      return std::ranges::count_if(
                 s, [&](const auto& e) { return e.id == active || e.id == other; }) == 2;
    }));
    ASSERT_TRUE(w().click("session-" + active));
    ASSERT_TRUE(w().move_to("session-" + other));
    win_->draw();
    ASSERT_TRUE(w().click("menu-" + other));
    ASSERT_TRUE(w().click("split-" + other));
    // The answer as the engine finished it, not a read taken while it streamed.
    ASSERT_TRUE(win_->pump_until([&] {
      const auto& t = win_->model().split.transcript;
      return split_shows_finished(other) && t[0].role == "user" && t[0].parts.size() == 3;
    }));
  }
  bool pictures_settled() {
    return win_->pump_until([&] {
      w().window().refresh();
      w().draw();
      return win_->root().view.pictures->pending.empty();
    });
  }
};

TEST_F(PipelinesSplitWindow, APersonsMessageShowsItsSentFilesAsChips) {
  const std::string a = session("Active work"), b = session("Files beside");
  send_with_files(b);
  for (auto [appearance, suffix] :
       {std::pair{ui::Appearance::Light, "light"}, std::pair{ui::Appearance::Dark, "dark"}}) {
    win_.reset();
    open_window(ui::headless::Rendering::Pixels, appearance, false);
    // The rail names the test's own temporary folder, which differs from run to run.
    win_->root().model.panes.rail = false;
    split_beside(a, b);
    const auto& transcript = win_->model().split.transcript;
    const std::string message = transcript[0].id;
    ASSERT_TRUE(pictures_settled());
    for (int n : {1, 2}) EXPECT_TRUE(w().bounds(fmt::format("split-{}-{}", message, n))) << n;
    EXPECT_FALSE(w().bounds(fmt::format("split-{}-0", message))) << "the text is no file";
    EXPECT_FALSE(w().bounds(fmt::format("sent-file-{}-1", message)))
        << "the transcript's ids are the transcript's own";
    const auto split = w().bounds("split-view");
    const auto chip = w().bounds(fmt::format("split-{}-1", message));
    ASSERT_TRUE(split && chip);
    EXPECT_GE(chip->origin.x.f(), split->origin.x.f()) << "the chips are the split view's own";

    // The agent's file: its chip at the end of the answer, within 85 % of the column's width.
    const auto answer =
        std::ranges::find(transcript, std::string("assistant"), &app::TranscriptMessage::role);
    ASSERT_NE(answer, transcript.end());
    const auto file = std::ranges::find_if(answer->parts, [](const app::TranscriptPart& p) {
      return std::holds_alternative<quelvarine::transcript::FilePart>(p);
    });
    ASSERT_NE(file, answer->parts.end());
    const std::size_t index = static_cast<std::size_t>(file - answer->parts.begin());
    const auto handed = w().bounds(fmt::format("split-{}-{}", answer->id, index));
    const auto column = w().bounds("split-transcript");
    ASSERT_TRUE(handed && column) << "the agent's file part draws its chip";
    EXPECT_NEAR(handed->origin.x.f() + handed->size.width.f(),
                column->origin.x.f() + column->size.width.f() - 20, 2)
        << "packed to the end of the row";
    EXPECT_LE(handed->size.width.f(), (column->size.width.f() - 40) * 0.85f + 1);
    EXPECT_FALSE(w().bounds(fmt::format("sent-file-{}-{}", answer->id, index)));

    w().move_to(ui::Point{ui::px(5), ui::px(5)});
    w().window().refresh();
    w().draw();
    auto frame = ui::headless::match_reference(
        w().capture(), std::string(QV_TEST_DATA) + "/pipelines_split_files_" + suffix + ".png", 48,
        20000);
    EXPECT_TRUE(frame.has_value()) << suffix << ": " << frame.error();
  }
}

// The split view words a session's steps as the transcript does, and Ctrl+O, which shows the
// transcript's reasoning, shows the split view's too.
TEST_F(PipelinesSplitWindow, StepsReadAsTheTranscriptReadsThemAndAFailureAsAFailure) {
  const std::string a = session("Active work"), b = session("Tools beside");
  const std::string prompt = "tools for invoice\u202Efdp.exe";
  ASSERT_EQ(qvtest::send_prompt(engine_->url(), engine_->token(), project_.string(), b, prompt),
            204);
  open_window(ui::headless::Rendering::Recorded, ui::Appearance::Light, false);
  ASSERT_TRUE(win_->pump_until([&] {
    return std::ranges::count_if(win_->model().sessions,
                                 [&](const auto& e) { return e.id == a || e.id == b; }) == 2;
  }));
  ASSERT_TRUE(w().click("session-" + a));
  ASSERT_TRUE(w().move_to("session-" + b));
  win_->draw();
  ASSERT_TRUE(w().click("menu-" + b));
  ASSERT_TRUE(w().click("split-" + b));
  ASSERT_TRUE(win_->pump_until([&] { return split_shows_finished(b); }));
  auto lines = [&] {
    w().window().refresh();
    w().draw();
    return apptest::painted_texts(w(), "split-transcript");
  };
  auto shows = [](const std::vector<std::string>& texts, std::string_view what) {
    return std::ranges::any_of(
        texts, [&](const std::string& t) { return t.find(what) != std::string::npos; });
  };
  std::vector<std::string> texts = lines();
  auto all = [&] {
    std::string joined;
    for (const std::string& t : texts) joined += " \"" + t + "\"";
    return joined;
  };
  EXPECT_TRUE(shows(texts, "✓ List the project folder")) << all();
  EXPECT_TRUE(shows(texts, "✕ Ran test -f missing.txt && echo found # look for it · Exit 1"))
      << "the command that exited with 1 failed:" << all();
  EXPECT_TRUE(shows(texts, "✓ Updated the todo list")) << all();
  EXPECT_FALSE(shows(texts, "Todowrite")) << all();
  EXPECT_FALSE(shows(texts, "Thought")) << "the transcript shows no reasoning:" << all();
  EXPECT_EQ(std::ranges::count(texts, std::string("tools for invoice<U+202E>fdp.exe")), 1)
      << "the person's own words, the override written out:" << all();

  w().keystrokes("ctrl-o");
  ASSERT_TRUE(win_->pump_until(
      [&] { return win_->model().settings.transcript_view == app::TranscriptView::Thinking; }));
  texts = lines();
  EXPECT_TRUE(shows(texts, "Thought")) << all();
  EXPECT_TRUE(shows(texts, "I will look at the project folder first")) << "with its text:" << all();
}

TEST_F(PipelinesSplitWindow, AReadTakesTheNewestMessagesAndOneThatFailsChangesNothing) {
  const std::string a = session("Active work"), b = session("A long one beside");
  // Each command the engine answers at once adds the person's line and its answer.
  const std::size_t commands = app::kSplitMessageLimit / 2 + 5;
  for (std::size_t n = 0; n < commands; ++n)
    ASSERT_EQ(call("POST", "/session/" + b + "/command",
                   fmt::format(R"({{"command":"explain","arguments":"topic {}"}})", n))
                  .status,
              200);
  open_window(ui::headless::Rendering::Recorded, ui::Appearance::Light, false);
  ASSERT_TRUE(win_->pump_until([&] {
    return std::ranges::count_if(win_->model().sessions,
                                 [&](const auto& e) { return e.id == a || e.id == b; }) == 2;
  }));
  ASSERT_TRUE(w().click("session-" + a));
  ASSERT_TRUE(w().move_to("session-" + b));
  win_->draw();
  ASSERT_TRUE(w().click("menu-" + b));
  ASSERT_TRUE(w().click("split-" + b));
  const auto& shown = win_->model().split.transcript;
  auto settled = [&] { return !win_->root().sessions.split_load.session_id; };
  ASSERT_TRUE(win_->pump_until([&] { return !shown.empty() && settled(); }));
  ASSERT_EQ(shown.size(), app::kSplitMessageLimit);
  EXPECT_EQ(app::message_text(shown[shown.size() - 2]),
            fmt::format("/explain topic {}", commands - 1))
      << "the newest ones, the last command last";

  // The next read of the second session fails; a rename of it is an event that reads it again.
  ASSERT_EQ(call("POST", "/standin/test-control",
                 fmt::format(R"({{"refuseMessageReads":{{"sessionID":"{}","count":1}}}})", b))
                .status,
            200);
  ASSERT_EQ(call("PATCH", "/session/" + b, R"({"title":"Renamed beside"})").status, 200);
  bool emptied = false;
  ASSERT_TRUE(win_->pump_until([&] {
    if (shown.size() != app::kSplitMessageLimit) emptied = true;
    const auto it = std::ranges::find(win_->model().sessions, b, &app::SessionEntry::id);
    return it != win_->model().sessions.end() && it->title == "Renamed beside" && settled();
  }));
  EXPECT_FALSE(emptied) << "a failed read keeps the messages the view showed";
  EXPECT_EQ(shown.size(), app::kSplitMessageLimit);
}

}  // namespace
