#pragma once
// A window that shows text fields on the headless backend: text 10 px in the fixed-advance
// measurer (5 px a character), lines 20 px high, fields 200 px wide from (10, 10), and every
// event a field emits kept in order. A window that renders pixels shows them as the application
// does: the theme's face at 14 px on the theme's background.
#include <string>
#include <vector>

#include "app/src/widgets/text_field/text_field.h"
#include "ui/src/platform/headless/headless.h"
#include "ui/src/ui.h"

namespace apptest {

struct FieldHost {
  std::vector<ui::Entity<app::TextField>> fields;
  std::vector<app::TextFieldEvent> events;
  std::vector<ui::Subscription> subscriptions;
  int propagated_paste = 0;  // text_field::Paste that reached the host
  bool pixels = false;

  ui::AnyElement render(ui::Window&, ui::Context<FieldHost>& cx);
};

// A host with one field per option set, subscribed to them; the first field is focused. The
// application's key bindings and theme must be in place (prepare_field_app).
FieldHost make_field_host(std::vector<app::TextFieldOptions> options, bool pixels,
                          ui::Window& window, ui::Context<FieldHost>& cx);
// Installs the text field's key bindings and the theme for `appearance`.
void prepare_field_app(ui::App& app, ui::Appearance appearance);

class FieldWindow {
 public:
  // Opens the host with one field per option set; the first is focused.
  explicit FieldWindow(std::vector<app::TextFieldOptions> options,
                       ui::headless::Rendering rendering = ui::headless::Rendering::Recorded,
                       ui::Appearance appearance = ui::Appearance::Light);

  ui::headless::TestApp& test_app() { return app_; }
  ui::App& app() { return app_.app(); }
  ui::headless::TestWindow& window() { return *window_; }
  ui::Entity<app::TextField>& field(size_t i = 0);
  const app::TextField& state(size_t i = 0);
  const std::vector<app::TextFieldEvent>& events();
  const FieldHost& host();
  // A window point at character column `col` of visual row `row` of field `i`.
  ui::Point at(size_t col, size_t row = 0, size_t i = 0);

 private:
  ui::headless::TestApp app_;
  std::optional<ui::headless::TestWindow> window_;
};

}  // namespace apptest
