#pragma once
// The demo's window: a one-line text field that takes typing and input-method composition,
// above a virtual list of a hundred thousand rows of varying height that the wheel scrolls
// smoothly. Built on `ui` alone; the demo program and its tests share it.

#include <optional>
#include <string>
#include <vector>

#include "ui/src/ui.h"

namespace ui::demo {

UI_ACTION(demo_field, DeleteBackward);

// The demo's key bindings: its views name actions, never keys.
std::vector<KeyBinding> list_demo_bindings();

// A one-line field, the caret always at the end; `marked` is the composition an input method
// shows before it commits. The platform's text input reaches it through its input handler calls
// (UTF-16 ranges), which come with the window and the field's context like any listener.
struct DemoField {
  std::string text;
  std::string marked;
  FocusHandle focus = FocusHandle::create();

  AnyElement render(Window& window, Context<DemoField>& cx);
  void delete_backward(const demo_field::DeleteBackward&, Window&, Context<DemoField>& cx);

  std::optional<std::string> text_for_range(Utf16Range range, Window&, Context<DemoField>&);
  std::optional<Utf16Selection> selected_text_range(Window&, Context<DemoField>&);
  std::optional<Utf16Range> marked_text_range(Window&, Context<DemoField>&);
  void unmark_text(Window&, Context<DemoField>& cx);
  void replace_text_in_range(std::optional<Utf16Range> range, std::string_view new_text, Window&,
                             Context<DemoField>& cx);
  void replace_and_mark_text_in_range(std::optional<Utf16Range> range, std::string_view new_text,
                                      std::optional<Utf16Range> new_selected, Window&,
                                      Context<DemoField>& cx);
  std::optional<Bounds> bounds_for_range(Utf16Range range, const Bounds& element_bounds, Window&,
                                         Context<DemoField>&);
  std::optional<size_t> character_index_for_point(Point point, Window&, Context<DemoField>&);
};

// Wheel distance not yet scrolled; each frame takes the share of it that the time since the
// last frame calls for, so the list glides at the same pace at any frame rate.
struct SmoothScroll {
  float pending = 0;
  std::optional<Instant> last;
  float step(Instant now);
};

inline constexpr size_t kDemoRows = 100'000;

struct ListDemo {
  Entity<DemoField> field;
  ListState rows{kDemoRows, ListAlignment::Top, px(100)};
  SmoothScroll scroll;

  AnyElement render(Window& window, Context<ListDemo>& cx);
  void wheel(const ScrollWheelEvent& event, Window& window, Context<ListDemo>& cx);
};

// Opens the demo's window on `app` with the field focused and the demo's key bindings bound;
// the view is reachable through root_view<ListDemo>.
WindowHandle open_list_demo(App& app, Size size = {px(480), px(640)});

}  // namespace ui::demo
