#pragma once
// The history overlay: a search field over the hits of the last search, each a past session
// with its folder and a snippet of where the query was found; a hit opens its session.
#include "app/src/views/view_colors.h"
#include "ui/src/div.h"

#include <cstddef>
#include <optional>
#include <string>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;
struct HistoryHit;

// What every row of the list is drawn with: the colours, the code font of its folder line, and
// the time its "when" is told against.
struct HistoryRowLook {
  const ViewColors& colors;
  std::string code_font;
  double now_ms = 0;
};

// One hit, the `n`th of the list: "↺", the title ("Untitled session" when blank), the snippet
// when it says more than the title, and "{folder} · {when}". Pointing at it highlights it; a
// click opens its session.
ui::AnyElement history_item_row(const HistoryHit& hit, std::size_t n, bool highlighted,
                                const HistoryRowLook& look, ui::Context<Root>& cx);

// None while the overlay is closed.
std::optional<ui::AnyElement> render_history_overlay(Root& root, ui::Window& window,
                                                     ui::Context<Root>& cx,
                                                     const ViewColors& colors);

}  // namespace app
