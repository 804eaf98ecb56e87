#pragma once
// Displayed text that the mouse can select across many elements and Ctrl+C copies: a text
// element with a stable id that highlights what the selection covers and records itself in the
// selection registry while it paints. Optional ranges of it act as links.
#include "app/src/text/shown_text.h"
#include "ui/src/color.h"
#include "ui/src/element.h"
#include "ui/src/styled_text.h"
#include "ui/src/text_measurer.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {
class App;
class Window;
}  // namespace ui

namespace app {

// Byte ranges of the text that answer a click; a press and a release inside the same range
// call `on_click` with that range's index.
struct TextLinks {
  std::vector<ui::ByteRange> ranges;
  std::function<void(std::size_t range, ui::Window&, ui::App&)> on_click;
};

// Runs with a font size of 0 or an empty font family take the inherited size or family.
using TextRuns = std::optional<std::vector<ui::TextRun>>;

// `edits` say where `text` as drawn differs from the text it stands for, which is what a copy
// takes; none when they are the same.
ui::AnyElement selectable_text_from_shared(std::shared_ptr<const std::string> id,
                                           std::string_view group,
                                           std::shared_ptr<const std::string> text, TextRuns runs,
                                           ui::Rgba highlight, TextLinks links = {},
                                           std::shared_ptr<const ShownEdits> edits = nullptr);
ui::AnyElement selectable_text_from_str(std::string id, std::string_view group, std::string text,
                                        TextRuns runs, ui::Rgba highlight);
ui::AnyElement selectable_text_from_shown(std::string id, std::string_view group, ShownText text,
                                          TextRuns runs, ui::Rgba highlight);

// The runs split at the ends of `range`, the covered pieces on the highlight background.
std::vector<ui::TextRun> highlight_runs(const std::vector<ui::TextRun>& runs, ui::ByteRange range,
                                        ui::Rgba highlight);

}  // namespace app
