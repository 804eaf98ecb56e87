/*
 * Draws a text field above a virtual list and keeps the state behind both. Input reaches the field
 * through handler calls that its render attaches with a canvas laid over the box. Committed bytes
 * sit in `text` and an unfinished composition in `marked`, read as one run with the composition
 * last; offsets arrive in UTF-16 units and are converted to UTF-8 before either string is cut. The
 * wheel only adds to a pending distance, which the list's render spends a share at a time, asking
 * for frames until none is left.
 */
#include "ui/examples/list_demo_view.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/src/utf8.h"

namespace ui::demo {

std::vector<KeyBinding> list_demo_bindings() {
  return {KeyBinding::of<demo_field::DeleteBackward>("backspace", "DemoField")};
}

// ---- the field ----

AnyElement DemoField::render(Window& window, Context<DemoField>& cx) {
  const bool focused = focus.is_focused(window);
  std::vector<AnyElement> shown;
  shown.push_back(ui::text(text));
  // The composition shows underlined at the caret until the input method commits it.
  if (!marked.empty())
    shown.push_back(
        div().id("marked").underline().text_color(rgb(0x0969da)).child(ui::text(marked)));
  if (focused) shown.push_back(div().w(px(1)).h(px(16)).bg(rgb(0x1f2328)));
  if (text.empty() && marked.empty())
    shown.push_back(div().text_color(rgb(0x8c959f)).child(ui::text("Type here")));
  return div()
      .id("field")
      .key_context("DemoField")
      .track_focus(focus)
      .relative()
      .m(px(12))
      .p(px(8))
      .h(px(36))
      .bg(white())
      .rounded(px(6))
      .border_1()
      .border_color(focused ? rgb(0x0969da) : rgb(0xd0d7de))
      .cursor_text()
      .overflow_hidden()
      .on_action<demo_field::DeleteBackward>(cx.listener(&DemoField::delete_backward))
      .child(div().flex().items_center().children(std::move(shown)))
      // Text input goes to the field while it is focused, placed over the field's box.
      .child(canvas({},
                    [field = cx.weak_entity(), focus = focus](const Bounds& b, Window& w, App&) {
                      // The closure holds the field weakly, so the element tree does not keep it
                      // alive.
                      handle_entity_input(w, focus, field, b);
                    })
                 .absolute()
                 .inset(px(0)));
}

void DemoField::delete_backward(const demo_field::DeleteBackward&, Window&,
                                Context<DemoField>& cx) {
  // While composing, the input method owns the key.
  if (!marked.empty()) return cx.propagate();
  if (text.empty()) return;
  // Cuts at a code point's start, so a two-byte "é" goes whole and no broken UTF-8 stays behind.
  // An emoji joined from several code points loses just its last one.
  text.erase(platform::previous_code_point_start(text, text.size()));
  cx.notify();
}

std::optional<std::string> DemoField::text_for_range(Utf16Range range, Window&,
                                                     Context<DemoField>&) {
  const std::string all = text + marked;
  const size_t begin = platform::utf8_offset_for_utf16(all, range.start);
  const size_t end = platform::utf8_offset_for_utf16(all, range.end);
  // A reversed range yields an empty string; without the check the subtraction would wrap to a
  // huge length.
  return all.substr(begin, end > begin ? end - begin : 0);
}

std::optional<Utf16Selection> DemoField::selected_text_range(Window&, Context<DemoField>&) {
  // An empty selection after the composition, counted in UTF-16 units: "aé" with "x" marked gives
  // {3, 3}, though the two strings hold four bytes.
  const size_t end = platform::utf16_length(text) + platform::utf16_length(marked);
  return Utf16Selection{{end, end}, false};
}

std::optional<Utf16Range> DemoField::marked_text_range(Window&, Context<DemoField>&) {
  if (marked.empty()) return std::nullopt;
  const size_t start = platform::utf16_length(text);
  return Utf16Range{start, start + platform::utf16_length(marked)};
}

void DemoField::unmark_text(Window&, Context<DemoField>& cx) {
  // Ends the composition by keeping what it shows, whereas replace_text_in_range discards it in
  // favour of the new text.
  text += marked;
  marked.clear();
  cx.notify();
}

void DemoField::replace_text_in_range(std::optional<Utf16Range> range, std::string_view new_text,
                                      Window&, Context<DemoField>& cx) {
  // The range counts only while nothing is being composed. Otherwise the new text takes the
  // composition's place at the end of `text`, which is also where typing without a range lands.
  if (range && marked.empty()) {
    const size_t begin = platform::utf8_offset_for_utf16(text, range->start);
    const size_t end = platform::utf8_offset_for_utf16(text, range->end);
    text.replace(begin, end > begin ? end - begin : 0, new_text);
  } else {
    marked.clear();
    text += new_text;
  }
  cx.notify();
}

void DemoField::replace_and_mark_text_in_range(std::optional<Utf16Range>, std::string_view new_text,
                                               std::optional<Utf16Range>, Window&,
                                               Context<DemoField>& cx) {
  // Each call replaces the whole composition and leaves `text` alone, so both ranges go unused; an
  // empty string ends the composition.
  marked = new_text;
  cx.notify();
}

// The input method places its candidate window by the field.
std::optional<Bounds> DemoField::bounds_for_range(Utf16Range, const Bounds& element_bounds, Window&,
                                                  Context<DemoField>&) {
  return element_bounds;
}

std::optional<size_t> DemoField::character_index_for_point(Point, Window&, Context<DemoField>&) {
  return platform::utf16_length(text);
}

// ---- the list ----

float SmoothScroll::step(Instant now) {
  // The first frame after a pause counts as one frame of 16 ms.
  const float dt = last ? std::chrono::duration<float, std::milli>(now - *last).count() : 16.f;
  last = now;
  // Exponential decay makes the pace independent of frame rate: with 100 pending, one 16 ms frame
  // takes about 27.4, and two of 8 ms take the same in total. The cap at 100 ms keeps a stalled
  // frame from taking more than about 86% at once.
  const float share = 1 - std::exp(-std::min(dt, 100.f) / 50.f);
  // Below one pixel the rest goes in one step; a share alone would never bring it to exactly zero,
  // and render would go on asking for frames.
  const float s = std::fabs(pending) < 1 ? pending : pending * share;
  pending -= s;
  // Forgets the time once the glide ends, so the idle gap before the next one is not counted as a
  // frame.
  if (pending == 0) last.reset();
  return s;
}

namespace {

// Looks depend on the index alone, so a row rebuilt later comes out the same. Vertical padding
// runs through 4, 7, 10 and 13 pixels: row 7 gets 13 above and below.
AnyElement row(size_t i) {
  std::vector<AnyElement> lines;
  lines.push_back(div().font_bold().child(text(fmt::format("Row {}", i))));
  if (i % 5 == 0)
    lines.push_back(
        div().text_sm().text_color(rgb(0x57606a)).child(text("A taller row, every fifth one.")));
  return div()
      .id(fmt::format("row-{}", i))
      .flex()
      .flex_col()
      .gap(px(2))
      .px(px(12))
      .py(px(float(4 + (i % 4) * 3)))
      .bg(i % 2 ? rgb(0xf3f5f8) : white())
      .border_b_1()
      .border_color(rgb(0xe1e4e8))
      .children(std::move(lines));
}

}  // namespace

AnyElement ListDemo::render(Window& window, Context<ListDemo>& cx) {
  // A glide in progress takes this frame's share and asks for the next frame.
  if (scroll.pending != 0) {
    rows.scroll_by(px(scroll.step(cx.app().executor().now())));
    window.request_animation_frame();
  }
  return div()
      .size_full()
      .flex()
      .flex_col()
      .bg(rgb(0xf6f8fa))
      .font_family("Segoe UI")
      .text_size(px(14))
      .text_color(rgb(0x1f2328))
      .child(field)
      .child(div()
                 .flex_1()
                 .min_h(px(0))
                 .relative()
                 // Takes the wheel before the list does and feeds it in frame by frame.
                 .capture_scroll_wheel(cx.listener(&ListDemo::wheel))
                 .child(list(rows, [](size_t i, Window&, App&) { return row(i); }).size_full()));
}

void ListDemo::wheel(const ScrollWheelEvent& event, Window& window, Context<ListDemo>& cx) {
  // Adds to what is still pending, so quick turns build up and a turn back cancels some. The sign
  // flips because a negative delta moves the list forward.
  scroll.pending -= event.delta.pixels(window.line_height()).y.f();
  // Keeps the list from also scrolling by this event at once, on top of the glide.
  cx.stop_propagation();
  cx.notify();
}

WindowHandle open_list_demo(App& app, Size size) {
  app.bind_keys(list_demo_bindings());
  WindowOptions options;
  options.title = "List demo";
  options.size = size;
  return app.open_window_with<ListDemo>(options, [](Window& window, Context<ListDemo>& cx) {
    ListDemo demo{.field =
                      cx.new_entity<DemoField>([](Context<DemoField>&) { return DemoField{}; })};
    // The focus handle is created along with the field, so the entity has to exist before it can
    // be focused.
    demo.field.read(cx.app()).focus.focus(window);
    return demo;
  });
}

}  // namespace ui::demo
