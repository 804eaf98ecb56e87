#pragma once
// The composer's suggestion popover above its text area: file rows with their icon in the code
// font, or command rows with the selected command's detail in a box beside the list.
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;
struct Theme;

inline constexpr float kSuggestionRowHeight = 30;
inline constexpr float kSuggestionListPadding = 5;
inline constexpr float kSuggestionListMaxHeight = 336;

// Where the list must scroll (its y offset, 0 or negative) to show row `selected` whole, from
// the current offset; rows are all one height.
float suggestion_scroll_for(float offset, std::size_t selected, std::size_t count);
// The top of the selected row's detail box inside the popover, or none while that row is not
// wholly visible.
std::optional<float> suggestion_detail_top(float offset, std::size_t selected, std::size_t count);

ui::AnyElement render_suggestion_popover(Root& root, const Theme& theme, const ViewColors& c,
                                         ui::Window& window, ui::Context<Root>& cx);

}  // namespace app
