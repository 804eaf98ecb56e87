#pragma once
// The history overlay: a search field over the hits of the last search, each a past session
// with its folder and a snippet of where the query was found; a hit opens its session.
#include "app/src/views/view_colors.h"
#include "ui/src/div.h"

#include <optional>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

// None while the overlay is closed.
std::optional<ui::AnyElement> render_history_overlay(Root& root, ui::Window& window,
                                                     ui::Context<Root>& cx,
                                                     const ViewColors& colors);

}  // namespace app
