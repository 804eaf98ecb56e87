#include "app/tests/support/standin_window.h"

#include "app/src/core/cards_state.h"
#include "app/src/core/catalogue_messages.h"
#include "app/src/core/rail_state.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/running_state.h"
#include "app/src/model/transcript_parts.h"
#include "app/src/work/engine_start.h"
#include "json/src/reader.h"
#include "quelvarine/src/client/engine_client.h"
#include "ui/src/ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace apptest {

void StandinWindow::open_window(ui::headless::Rendering rendering, ui::Appearance appearance,
                                bool with_store) {
  namespace q = quelvarine;
  // Emplacing replaces a window opened earlier in the same test. The window starts no engine of
  // its own here, so it learns of one only from the message posted below.
  win_.emplace(project_, rendering, appearance);
  // Reported as the starter reports the stand-in it found beside the application.
  app::EngineReady ready{q::new_engine_client(engine_->url(), engine_->token()),
                         engine_->bin().string(),
                         home_.path().string(),
                         api::EngineSource::Bundled,
                         true,
                         with_store ? std::optional(store()) : std::nullopt};
  // Nothing is pumped after the post: a caller has to pump before it can see any effect of the
  // engine being ready.
  win_->post(app::engine_start_message(std::move(ready)));
}

bool StandinWindow::start_up_answered() {
  app::Root& root = win_->root();
  const app::AppModel& m = root.model;
  const auto& rail_info = root.rail->info;
  // A hidden rail counts as answered. A shown one needs figures for the folder now in view, so
  // figures left from another folder do not count.
  const bool rail_answered =
      !m.panes.rail || (rail_info && app::same_folder(rail_info->folder, app::rail_folder(m)));
  // Empty agents or models read as not yet answered, so an engine that offers none would keep this
  // false.
  return root.blocking && !root.session_list_loading && !root.view.cards->pending_load_running &&
         !root.transcript_load.session_id && !m.settings.agents.empty() &&
         !m.settings.models.empty() && m.providers_panel.loaded && m.mcp_panel.loaded &&
         m.engine_version && rail_answered;
}

bool StandinWindow::until_stream_connected(const std::string& id) {
  using namespace std::chrono_literals;
  const auto give_up = std::chrono::steady_clock::now() + qvtest::kHangBound;
  // Each try uses a new title, so a late event for "Listening 0" cannot pass for the answer to
  // "Listening 1". The session keeps the last title sent.
  for (int attempt = 0; std::chrono::steady_clock::now() < give_up; ++attempt) {
    const std::string title = "Listening " + std::to_string(attempt);
    // A refused rename ends the wait at once, as trying again is meant only for lost events.
    if (call("PATCH", "/session/" + id, R"({"title":")" + title + R"("})").status != 200)
      return false;
    // Each try gets 250 ms, so the whole wait may run past give_up by about one try.
    if (win_->pump_until(
            [&] {
              return std::ranges::any_of(win_->model().sessions, [&](const app::SessionEntry& e) {
                return e.id == id && e.title == title;
              });
            },
            250ms))
      return true;
  }
  return false;
}

std::optional<std::vector<app::TranscriptMessage>> StandinWindow::finished_messages(
    const std::string& id) {
  // The status is not looked at: a body that is no JSON array, or an empty one, gives no messages.
  auto listed = json::parse(call("GET", "/session/" + id + "/message").body);
  if (!listed || !listed->is_array() || listed->as_array().empty()) return std::nullopt;
  const json::Value& last = listed->as_array().back();
  // Only the last message decides. A user's prompt at the end means the answer has not begun, and
  // for an assistant's message the presence of the completed time is tested, not its value.
  const json::Value* role = last.pointer("/info/role");
  if (!role || !role->is_string() || role->as_string() != "assistant" ||
      !last.pointer("/info/time/completed"))
    return std::nullopt;
  return app::append_transcript_messages(*listed);
}

// Asks the engine anew on each call. Earlier messages are compared by count only, the last one by
// its text; the size test stands before back() so that an empty transcript is not read while the
// engine holds messages.
bool StandinWindow::split_shows_finished(const std::string& id) {
  const auto done = finished_messages(id);
  const app::AppModel& model = win_->model();
  const auto& shown = model.split.transcript;
  return done && !model.busy_sessions.contains(id) &&
         !win_->root().sessions.split_load.session_id && shown.size() == done->size() &&
         app::message_text(shown.back()) == app::message_text(done->back());
}

void StandinWindow::write_frames(const std::string& name) {
  auto& w = win_->window();
  const ui::Appearance was = w.window().appearance();
  for (auto [appearance, suffix] :
       {std::pair{ui::Appearance::Light, "light"}, std::pair{ui::Appearance::Dark, "dark"}}) {
    // The platform's appearance is set before the refresh, which has the window take it up, and
    // the draw then makes the frame that is written.
    w.platform_window().set_appearance(appearance);
    w.window().refresh_appearance();
    win_->draw();
    // EXPECT rather than ASSERT, so a failed write still reaches the lines below that put the old
    // appearance back.
    EXPECT_TRUE(w.write_png(std::string(QV_BUILD_DIR) + "/" + name + "-" + suffix + ".png"));
  }
  w.platform_window().set_appearance(was);
  w.window().refresh_appearance();
  win_->draw();
}

void StandinSessionWindow::redraw() {
  w().window().refresh();
  w().draw();
}

void StandinSessionWindow::run(app::RootCommand command) {
  // The command runs inside an update of the root view, which supplies the context
  // dispatch_command needs. Its result is dropped, so a test has to check the effect on the model
  // or the frame.
  auto root = ui::root_view<app::Root>(w().window());
  (void)root->update(w().app(), [&](app::Root& r, ui::Context<app::Root>& cx) {
    (void)app::dispatch_command(r, std::move(command), w().window(), cx);
  });
  redraw();
}

// False also for a session the window does not list, so it does not by itself prove that a turn
// has ended.
bool StandinSessionWindow::running(const std::string& session_id) {
  return std::ranges::any_of(model().sessions, [&](const app::SessionEntry& s) {
    return s.id == session_id && s.running;
  });
}

void StandinSessionWindow::show_session(const std::string& id, ui::Appearance appearance) {
  open_window(ui::headless::Rendering::Pixels, appearance);
  // A failed ASSERT returns from this method only; the calling test goes on unless it checks for
  // the failure. The session must be listed first, because until_stream_connected looks for its
  // new title in that list.
  ASSERT_TRUE(win_->pump_until([&] {
    return std::ranges::any_of(model().sessions,
                               [&](const app::SessionEntry& s) { return s.id == id; });
  }));
  ASSERT_TRUE(until_stream_connected(id));
  // Set straight in the model, with no redraw of its own; run draws once the session has been
  // opened.
  win_->root().model.panes.rail = false;
  run(app::command::OpenSession{id});
}

}  // namespace apptest
