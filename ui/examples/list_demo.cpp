// A window built on `ui` alone: type into the field (an input method's composition shows
// underlined until it commits) and scroll a hundred thousand rows with the wheel.

#include "ui/examples/list_demo_view.h"
#include "ui/src/platform/sdl/sdl_platform.h"

int main() {
  ui::App app(std::make_unique<ui::sdl::SdlPlatform>());
  ui::demo::open_list_demo(app);
  ui::sdl::run(app);
  return 0;
}
