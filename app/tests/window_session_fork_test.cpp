// Forking and rewinding from a message's buttons in the window against the stand-in engine: a
// fork is a session of its own that the sidebar lists, also after a restart; a rewind gives the
// composer back the message's text and the picture sent with it, and its Undo takes back what it
// put there, so that the message, back in the transcript, is not sent twice.
#include "app/src/media/attachments.h"
#include "app/src/model/running_state.h"
#include "app/tests/support/media_fixtures.h"
#include "app/tests/support/standin_window.h"
#include "json/src/writer.h"
#include "quelvarine/tests/support/standin.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class WindowSessionFork : public apptest::StandinWindow {
 protected:
  void SetUp() override {
    StandinWindow::SetUp();
    if (HasFatalFailure()) return;
    id_ = titled_session("Look at the shot");
    // A prompt as the composer sends a pasted picture with its text.
    json::Value text = json::Value::object();
    text.set("type", "text");
    text.set("text", kPrompt);
    json::Value picture = json::Value::object();
    picture.set("type", "file");
    picture.set("mime", "image/png");
    picture.set("filename", "shot.png");
    picture.set("url", picture_url_);
    json::Value body = json::Value::object();
    body.set("parts", json::Array{std::move(text), std::move(picture)});
    ASSERT_EQ(call("POST", "/session/" + id_ + "/prompt_async", json::write(body)).status, 204);
  }
  ui::headless::TestWindow& w() { return win_->window(); }
  const app::AppModel& model() { return win_->model(); }
  // The rewind's own answer came, which puts the prompt back: the engine's event can mark the
  // session reverted before it. The undo's answer, which takes the prompt back, likewise.
  bool rewound() {
    return model().revert_points.contains(id_) && model().rewound_prompts.contains(id_);
  }
  bool undone() {
    return !model().revert_points.contains(id_) && !model().rewound_prompts.contains(id_);
  }
  bool shown(const std::string& id) {
    win_->draw();
    return w().bounds(id).has_value();
  }
  // Opens the session by its row once its turn is over; the person's message's id.
  std::string open_answered() {
    if (!win_->pump_until([&] { return shown("session-" + id_); })) return "";
    if (!w().click("session-" + id_)) return "";
    if (!win_->pump_until([&] {
          const auto& t = model().transcript;
          return t.size() == 2 && t[1].role == "assistant" && !app::message_text(t[1]).empty() &&
                 !app::running_active_session(model());
        }))
      return "";
    return model().transcript[0].id;
  }
  // A message's buttons show under the pointer.
  bool press(const std::string& button, const std::string& message) {
    if (!w().move_to("message-" + message)) return false;
    win_->draw();
    return w().click(button + message);
  }

  static constexpr const char* kPrompt = "What does this shot show?";
  std::string id_;
  std::string picture_url_ =
      "data:image/png;base64," + app::base64_encode(apptest::png_bytes(32, 24));
};

TEST_F(WindowSessionFork, AForkIsListedInTheSidebarAlsoAfterARestart) {
  open_window(ui::headless::Rendering::Pixels);
  const std::string message = open_answered();
  ASSERT_FALSE(message.empty());
  ASSERT_TRUE(press("fork-message-", message));
  ASSERT_TRUE(win_->pump_until([&] {
    const auto& active = model().active_session_id;
    return active && *active != id_ && shown("session-" + *active);
  }));
  const std::string fork = *model().active_session_id;
  EXPECT_TRUE(shown("session-" + id_)) << "beside the session it came from";
  write_frames("fork-listed");

  win_.reset();
  open_window();
  EXPECT_TRUE(win_->pump_until([&] { return shown("session-" + fork); }))
      << "the engine's list names it again after a restart";
}

TEST_F(WindowSessionFork, UndoTakesBackWhatTheRewindPutInTheComposer) {
  open_window(ui::headless::Rendering::Pixels);
  const std::string message = open_answered();
  ASSERT_FALSE(message.empty());
  ASSERT_TRUE(press("rewind-message-", message));
  ASSERT_TRUE(win_->pump_until([&] { return rewound(); }));
  const app::ComposerState& composer = model().composer;
  EXPECT_EQ(composer.text, kPrompt);
  ASSERT_EQ(composer.attachments.size(), 1u) << "the picture sent with it comes back too";
  EXPECT_EQ(composer.attachments[0].name, "shot.png");
  EXPECT_EQ(composer.attachments[0].mime, "image/png");
  EXPECT_EQ(composer.attachments[0].url, picture_url_);
  EXPECT_TRUE(composer.attachments[0].media.picture) << "its chip draws the picture";
  write_frames("rewound-composer");

  ASSERT_TRUE(w().click("rewind-undo"));
  ASSERT_TRUE(win_->pump_until([&] { return undone() && model().transcript.size() == 2; }));
  EXPECT_EQ(composer.text, "") << "the message is back in the transcript, not in the composer";
  EXPECT_TRUE(composer.attachments.empty());

  // What the person changed after the rewind is theirs: Undo leaves their text alone.
  ASSERT_TRUE(press("rewind-message-", message));
  ASSERT_TRUE(win_->pump_until([&] { return rewound(); }));
  ASSERT_TRUE(w().click("composer"));
  w().keystrokes("end space a g a i n");
  ASSERT_EQ(composer.text, std::string(kPrompt) + " again");
  ASSERT_TRUE(w().click("rewind-undo"));
  ASSERT_TRUE(win_->pump_until([&] { return undone(); }));
  EXPECT_EQ(composer.text, std::string(kPrompt) + " again");
}

}  // namespace
