#pragma once
// The card that asks the person to allow a command, an edit, a fetch or a browser action.
#include "ui/src/element.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

struct DiffPreviewLine {
  char marker = ' ';
  std::string line_text;
  friend bool operator==(const DiffPreviewLine&, const DiffPreviewLine&) = default;
};

// The changed lines of a unified diff: hunk headers, the lines before the first one, empty
// lines and notes are left out.
std::vector<DiffPreviewLine> parse_diff_preview_lines(std::string_view diff);

// The banner and the card while a permission waits; none otherwise.
std::optional<ui::AnyElement> render_permission_card(Root& root, ui::Window& window,
                                                     ui::Context<Root>& cx);

}  // namespace app
