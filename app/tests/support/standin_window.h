#pragma once
// A project with the stand-in engine and the application's window on the headless backend,
// told the engine is ready; the window goes before the engine at the end of each test.
#include "app/src/model/root_command.h"
#include "app/src/model/transcript.h"
#include "app/tests/support/standin_project.h"
#include "app/tests/support/window_app.h"

#include <optional>
#include <string>
#include <vector>

namespace apptest {

class StandinWindow : public StandinProject {
 protected:
  void TearDown() override {
    win_.reset();
    StandinProject::TearDown();
  }
  // Opens the window on the project and hands it the engine, reading transcripts from the
  // stand-in's store unless `with_store` is false.
  void open_window(ui::headless::Rendering rendering = ui::headless::Rendering::Recorded,
                   ui::Appearance appearance = ui::Appearance::Light, bool with_store = true);
  // Every answer the window asks for once the engine is ready has come: the session list, the
  // waiting cards, the messages of the session in view (an event about it reads them again), the
  // agents, providers and models, the MCP statuses, the engine's version and, while the rail is
  // shown, its figures for the folder in view. A frame of the window at rest waits for this, as
  // each answer changes what it draws.
  bool start_up_answered();
  // Renames the session until the window lists the new title: events sent before the stream
  // connected are lost, so a test waits for this before it counts on them.
  bool until_stream_connected(const std::string& id);
  // The session's messages as the engine holds them, once its last answer is finished; none while
  // a turn still writes it. A frame that shows the session waits until it shows these.
  std::optional<std::vector<app::TranscriptMessage>> finished_messages(const std::string& id);
  // The split view shows session `id` as the engine finished it: no read of it under way, the
  // same messages and the same last answer.
  bool split_shows_finished(const std::string& id);
  // Writes the frame as it is now, in light and in dark, as `{name}-light.png` and
  // `{name}-dark.png` in the build folder, for a person to look at (a window drawn in pixels).
  void write_frames(const std::string& name);

  std::optional<WindowApp> win_;
};

// The window opened on one session of the project, and the few things its tests ask of it.
class StandinSessionWindow : public StandinWindow {
 protected:
  const app::AppModel& model() { return win_->model(); }
  ui::headless::TestWindow& w() { return win_->window(); }
  void redraw();
  void run(app::RootCommand command);
  bool running(const std::string& session_id);
  // Opens the window, waits until it lists the session and hears its events, then shows it
  // with the rail out of the way.
  void show_session(const std::string& id, ui::Appearance appearance = ui::Appearance::Light);
};

}  // namespace apptest
