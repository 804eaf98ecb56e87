#pragma once
// What every step view draws with: the root, its window and context, the theme with the colours
// by the roles the rows name them, and the folder paths are shown against.
#include "app/src/settings/theme.h"
#include "app/src/views/view_colors.h"
#include "ui/src/color.h"
#include "ui/src/geometry.h"

#include <string>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;
struct AppModel;
struct RootViewState;

struct StepFrame {
  Root& root;
  ui::Window& window;
  ui::Context<Root>& cx;
  Theme theme;
  ViewColors c;
  std::string base;  // the working folder

  // n/15 of the base font size.
  ui::Pixels em(float n) const { return ui::px(n * theme.font_size / 15); }
};

// The installed theme, or the default one for the window's appearance when none is installed.
Theme window_theme(ui::Window& window, ui::Context<Root>& cx);
StepFrame make_step_frame(Root& root, ui::Window& window, ui::Context<Root>& cx);

}  // namespace app
