#pragma once
// The file pane: one file beside the transcript, as highlighted source with line numbers, a
// markdown preview, or its pictures (a PDF's pages), under a tab and a bar with its path.
#include "app/src/model/media_records.h"
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"

#include <optional>
#include <string>
#include <string_view>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

// The tab's title: the stored path after its last "/", or "No file open".
std::string file_tab_title(const Root& root);
// The line-number gutter: 7.5 px a digit of the line count, plus 28.
float file_gutter_width(std::size_t line_count);
// A page is 428 wide; its height follows its pixel size, else 3:4.
float file_page_height(const std::optional<PixelSize>& size);

ui::AnyElement render_file_pane(Root& root, ui::Context<Root>& cx, const ViewColors& c);
// The same, as the side-pane slot's body.
inline ui::AnyElement render_file_pane_body(Root& root, const ViewColors& c, ui::Window&,
                                            ui::Context<Root>& cx) {
  return render_file_pane(root, cx, c);
}

}  // namespace app
