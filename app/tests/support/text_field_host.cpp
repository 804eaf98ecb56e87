/*
 * Shows a column of text fields in a headless window and records the events they emit. FieldWindow
 * prepares the app, opens the window with a FieldHost as its root view and draws a first frame.
 * From then on events flow from each field through its subscription into the host, where tests
 * read them. The sizes in render and the arithmetic in FieldWindow::at depend on each other and
 * must change together.
 */
#include "app/tests/support/text_field_host.h"

#include "app/src/settings/theme.h"
#include "app/src/widgets/text_field/text_field_actions.h"

namespace apptest {

ui::AnyElement FieldHost::render(ui::Window&, ui::Context<FieldHost>& cx) {
  std::vector<ui::AnyElement> children;
  for (auto& f : fields) children.push_back(ui::div().w(ui::px(200)).child(f));
  ui::Div root = ui::div();
  // Without pixels no theme colours or font are set on the root, and the text stays at the 10 px
  // that at() counts on.
  if (pixels) {
    const app::Theme& theme = app::current_theme(cx.app());
    (void)std::move(root)
        .bg(theme.colors.background)
        .text_color(theme.colors.text)
        .font_family(std::string(theme.ui_font));
  }
  return std::move(root)
      .size_full()
      .flex()
      .flex_col()
      .gap(ui::px(10))
      .p(ui::px(10))
      .text_size(ui::px(pixels ? 14 : 10))
      .line_height(ui::Length(ui::px(20)))
      .on_action<app::text_field::Paste>(
          cx.listener([](FieldHost& h, const app::text_field::Paste&, ui::Window&,
                         ui::Context<FieldHost>&) { ++h.propagated_paste; }))
      .children(std::move(children));
}

FieldHost make_field_host(std::vector<app::TextFieldOptions> options, bool pixels,
                          ui::Window& window, ui::Context<FieldHost>& cx) {
  FieldHost host;
  host.pixels = pixels;
  for (auto& o : options) {
    auto f = app::new_text_field(cx.app(), std::move(o));
    // The callback writes to the host it is handed, not to the local one, which is returned by
    // value and would be gone when an event arrives.
    host.subscriptions.push_back(cx.subscribe(
        f, [](FieldHost& h, const ui::Entity<app::TextField>&, const app::TextFieldEvent& e,
              ui::Context<FieldHost>&) { h.events.push_back(e); }));
    host.fields.push_back(std::move(f));
  }
  // An empty option list is allowed and leaves nothing focused.
  if (!host.fields.empty()) app::focus_text_field(host.fields.front(), window);
  return host;
}

void prepare_field_app(ui::App& app, ui::Appearance appearance) {
  app::install_text_field_key_bindings(app);
  app::apply_theme(app, app::AppSettings{}, app::appearance_of(appearance));
}

FieldWindow::FieldWindow(std::vector<app::TextFieldOptions> options,
                         ui::headless::Rendering rendering, ui::Appearance appearance)
    : app_(rendering) {
  // Set before the window opens, so that the window and the theme start from the same appearance.
  app_.platform().appearance_ = appearance;
  prepare_field_app(app(), appearance);
  window_.emplace(app_.open_window<FieldHost>(
      [&](ui::Window& window, ui::Context<FieldHost>& cx) {
        // The options are moved from, so this callback can build the host only once.
        return make_field_host(std::move(options), rendering == ui::headless::Rendering::Pixels,
                               window, cx);
      },
      {ui::px(400), ui::px(300)}));
  // Until it has been laid out a field may have no last_bounds, and at() would then count from the
  // window's corner.
  window_->draw();
}

const FieldHost& FieldWindow::host() {
  return ui::root_view<FieldHost>(window().window())->read(app());
}

// An index past the last field throws from at(). The cast gives tests a mutable handle, as the
// host can only be read as const here.
ui::Entity<app::TextField>& FieldWindow::field(size_t i) {
  return const_cast<ui::Entity<app::TextField>&>(host().fields.at(i));
}

const app::TextField& FieldWindow::state(size_t i) { return field(i).read(app()); }

const std::vector<app::TextFieldEvent>& FieldWindow::events() { return host().events; }

// Points 1 px into the character's cell and at the middle of its line. Column 3 of row 1 is 5 * 3
// + 1 = 16 px right and 20 * 1 + 10 = 30 px down from the field's origin. This holds for 10 px
// text only, not for a window drawn in pixels.
ui::Point FieldWindow::at(size_t col, size_t row, size_t i) {
  const auto& bounds = state(i).layout.last_bounds;
  const ui::Point origin = bounds ? bounds->origin : ui::Point{};
  return origin + ui::Point{ui::px(5.f * float(col) + 1), ui::px(20.f * float(row) + 10)};
}

}  // namespace apptest
