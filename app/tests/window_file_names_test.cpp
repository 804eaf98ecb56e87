// A file's name is outside input: a bidirectional override in it would turn the name around
// wherever the window shows it ("report\u202Etxt.exe" reads "reportexe.txt"). Driven as a person
// would, against the stand-in engine: the name shows with the override written out in the
// attachment chip, the tool step that read the file, the changes pane's rows and the file pane,
// none of which draws the override itself.
#include "app/src/model/step_lookups.h"
#include "app/tests/support/frame_ink.h"
#include "app/tests/support/standin_window.h"
#include "quelvarine/tests/support/standin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kName = "report\u202Etxt.exe";
constexpr std::string_view kShown = "report<U+202E>txt.exe";

class WindowFileNames : public apptest::StandinWindow {
 protected:
  const app::AppModel& model() { return win_->model(); }
  ui::headless::TestWindow& w() { return win_->window(); }
  void redraw() {
    w().window().refresh();
    w().draw();
  }
  // The window records its frames, so that what they draw as text can be read.
  void show_session(const std::string& id) {
    open_window(ui::headless::Rendering::Recorded);
    ASSERT_TRUE(win_->pump_until([&] { return w().bounds("session-" + id).has_value(); }));
    ASSERT_TRUE(until_stream_connected(id));
    ASSERT_TRUE(w().click("session-" + id));
    ASSERT_TRUE(win_->pump_until([&] { return model().active_session_id == id; }));
  }
  bool running(const std::string& id) {
    return std::ranges::any_of(model().sessions,
                               [&](const app::SessionEntry& s) { return s.id == id && s.running; });
  }
  // Whether the element draws the name as shown and nowhere the override itself.
  ::testing::AssertionResult shows_name(const std::string& id) {
    redraw();
    const std::vector<std::string> texts = apptest::painted_texts(w(), id);
    const auto has = [&](std::string_view what) {
      return std::ranges::any_of(
          texts, [&](const std::string& t) { return t.find(what) != std::string::npos; });
    };
    if (has(kShown) && !has("\u202E")) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << id << " draws";
    for (const std::string& text : texts) failure << " \"" << text << "\"";
    return failure;
  }
  std::string read_step_id() {
    const auto& t = model().transcript;
    if (t.empty()) return {};
    const auto& answer = t.back();
    for (std::size_t i = 0; i < answer.parts.size(); ++i)
      if (const auto* p = std::get_if<app::ToolPart>(&answer.parts[i]); p && p->tool == "read")
        return "tool-" + app::step_key(answer.id, i);
    return {};
  }
};

TEST_F(WindowFileNames, AnOverrideInAFilesNameIsWrittenOutWhereverTheNameIsShown) {
  const fs::path file = project_ / std::string(kName);
  std::ofstream(file) << "first line\n";
  const std::string id =
      qvtest::create_session(engine_->url(), engine_->token(), project_.string());
  show_session(id);
  ASSERT_EQ(qvtest::send_prompt(engine_->url(), engine_->token(), project_.string(), id,
                                "read:" + std::string(kName) + " diff"),
            204);
  ASSERT_TRUE(win_->pump_until([&] { return !running(id) && !read_step_id().empty(); }));
  EXPECT_TRUE(shows_name(read_step_id())) << "the step that read it";

  const auto composer = w().bounds("composer");
  ASSERT_TRUE(composer);
  w().drop_files(composer->center(), {file});
  ASSERT_TRUE(win_->pump_until([&] { return model().composer.attachments.size() == 1; }));
  EXPECT_EQ(model().composer.attachments[0].name, kName) << "the prompt names the file itself";
  EXPECT_TRUE(shows_name("attachment-0")) << "the chip";

  w().keystrokes("ctrl-shift-d");
  ASSERT_TRUE(win_->pump_until(
      [&] { return model().diff.files.size() == 1 && w().bounds("diff-section-0").has_value(); }));
  EXPECT_EQ(model().diff.files[0].path, kName);
  EXPECT_TRUE(shows_name("diff-file-0")) << "the pane's list of files";
  EXPECT_TRUE(shows_name("diff-section-0")) << "the file's section";

  ASSERT_TRUE(w().click("attachment-0"));
  ASSERT_TRUE(win_->pump_until([&] { return model().panes.right == "file"; }));
  EXPECT_TRUE(shows_name("file-tab-title")) << "the file pane's title";
  EXPECT_TRUE(shows_name("file-path")) << "the file pane's path";
}

}  // namespace
