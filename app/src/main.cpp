// The program's entry: the settings, the text system prepared while the window opens (in the
// faces the first frame shows), the failure hook that stops the engine, the application on the
// desktop backend, start-up, and the loop until the window closes. The program reads no
// arguments.
#include "app/src/core/panic_hook.h"
#include "app/src/engine/engine_slot.h"
#include "app/src/wiring/launch_faces.h"
#include "app/src/wiring/start_up.h"
#include "ui/src/fonts.h"
#include "ui/src/platform/sdl/sdl_platform.h"
#include "ui/src/ui.h"

int main() {
  app::StartUpOptions options{.intro = true, .page_process = true, .check_notifications = true};
  options.settings = app::read_start_settings(options);
  ui::prepare_text_in_background(
      app::launch_faces(app::intro_plays(options, options.settings->file)));
  app::install_panic_hook(app::stop_engine);
  ui::App application(std::make_unique<ui::sdl::SdlPlatform>());
  app::Running running = app::finish_launching(application, options);
  ui::sdl::run(application);
  // The quit hook stopped it already when the window closed; a second stop does nothing.
  app::stop_engine();
  return 0;
}
