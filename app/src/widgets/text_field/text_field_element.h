#pragma once
// The element that lays a text field out, paints its selection, text and caret, registers the
// field for the platform's text input and stores the layout that the field's geometry reads.
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/src/widgets/text_field/text_field.h"
#include "ui/src/color.h"
#include "ui/src/element.h"
#include "ui/src/style.h"

namespace app {

// The colours a field paints with, from the theme.
struct TextFieldColors {
  ui::Rgba border, background, caret, selection, placeholder;
};
TextFieldColors text_field_colors(ui::App& app);

// What prepaint computed for paint: the shaped display text, the selection and the caret.
struct TextFieldPrepaint {
  std::shared_ptr<const ui::TextLayout> line;  // single-line
  std::vector<FieldLine> lines;                // multi-line
  std::vector<ui::Bounds> selection_quads;     // multi-line
  std::optional<ui::Bounds> selection_quad;    // single-line
  std::optional<ui::Bounds> caret;
  float scroll_x = 0;
  std::optional<std::pair<size_t, size_t>> revealed;  // multi-line: the caret brought into view
};

class TextFieldElement final : public ui::Element {
 public:
  explicit TextFieldElement(ui::Entity<TextField> field) : field_(std::move(field)) {}
  ui::layout::NodeId request_layout(ui::Window& window, ui::App& app) override;
  void prepaint(const ui::Bounds& bounds, ui::Window& window, ui::App& app) override;
  void paint(const ui::Bounds& bounds, ui::Window& window, ui::App& app) override;

 private:
  struct Shaping;
  ui::Entity<TextField> field_;
  ui::LayoutStyle style_;
  std::shared_ptr<Shaping> shaping_;
  TextFieldPrepaint prepaint_;
};

}  // namespace app
