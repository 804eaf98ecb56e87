#pragma once
// A project with the stand-in engine and the application's window on the headless backend,
// told the engine is ready; the window goes before the engine at the end of each test.
#include "app/tests/support/standin_project.h"
#include "app/tests/support/window_app.h"

#include <optional>
#include <string>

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
  // Renames the session until the window lists the new title: events sent before the stream
  // connected are lost, so a test waits for this before it counts on them.
  bool until_stream_connected(const std::string& id);

  std::optional<WindowApp> win_;
};

}  // namespace apptest
