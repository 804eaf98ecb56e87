#pragma once
// The demo's window: a one-line text field that takes typing and input-method composition
// through the input handler, above a virtual list of a hundred thousand rows of varying height
// that the wheel scrolls smoothly. Built on `ui` alone; the demo program and its test share it.

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/src/utf8.h"
#include "ui/src/ui.h"

namespace ui::demo {

// The field's text, with the caret always at the end; `marked` is the composition the input
// method shows before it commits.
struct FieldText final : InputHandler {
  std::string text;
  std::string marked;
  std::function<void()> changed;  // redraws the window the field is in

  std::optional<std::string> text_for_range(Utf16Range r) override {
    std::string all = text + marked;
    size_t b = platform::utf8_offset_for_utf16(all, r.start),
           e = platform::utf8_offset_for_utf16(all, r.end);
    return all.substr(b, e > b ? e - b : 0);
  }
  std::optional<Utf16Selection> selected_text_range() override {
    size_t end = platform::utf16_length(text) + platform::utf16_length(marked);
    return Utf16Selection{{end, end}, false};
  }
  std::optional<Utf16Range> marked_text_range() override {
    if (marked.empty()) return std::nullopt;
    size_t start = platform::utf16_length(text);
    return Utf16Range{start, start + platform::utf16_length(marked)};
  }
  void unmark_text() override {
    text += marked;
    marked.clear();
    notify();
  }
  void replace_text_in_range(std::optional<Utf16Range> range, std::string_view t) override {
    if (range && marked.empty()) {
      size_t b = platform::utf8_offset_for_utf16(text, range->start),
             e = platform::utf8_offset_for_utf16(text, range->end);
      text.replace(b, e > b ? e - b : 0, t);
    } else {
      marked.clear();
      text += t;
    }
    notify();
  }
  void replace_and_mark_text_in_range(std::optional<Utf16Range>, std::string_view t,
                                      std::optional<Utf16Range>) override {
    marked = t;
    notify();
  }
  std::optional<Bounds> bounds_for_range(Utf16Range) override { return caret; }
  std::optional<size_t> character_index_for_point(Point) override {
    return platform::utf16_length(text);
  }
  void erase_last() {
    if (text.empty()) return;
    text.erase(platform::previous_code_point_start(text, text.size()));
    notify();
  }
  void notify() {
    if (changed) changed();
  }

  std::optional<Bounds> caret;  // where the input method places its candidate window
};

// Wheel distance not yet scrolled; each frame takes the share of it that the time since the
// last frame calls for, so the list glides at the same pace at any frame rate.
struct SmoothScroll {
  float pending = 0;
  std::optional<Instant> last;
  float step(Instant now) {
    // The first frame after a pause counts as one frame of 16 ms.
    float dt = last ? std::chrono::duration<float, std::milli>(now - *last).count() : 16.f;
    last = now;
    float share = 1 - std::exp(-std::min(dt, 100.f) / 50.f);
    float s = std::fabs(pending) < 1 ? pending : pending * share;
    pending -= s;
    if (pending == 0) last.reset();
    return s;
  }
};

inline constexpr size_t kDemoRows = 100'000;

struct ListDemo {
  std::shared_ptr<FieldText> field = std::make_shared<FieldText>();
  ListState rows{kDemoRows, ListAlignment::Top, px(100)};
  FocusHandle focus = FocusHandle::create();
  std::shared_ptr<SmoothScroll> scroll = std::make_shared<SmoothScroll>();

  static AnyElement row(size_t i) {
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

  AnyElement field_view(bool focused) {
    std::vector<AnyElement> shown;
    shown.push_back(text(field->text));
    // The composition shows underlined at the caret until the input method commits it.
    if (!field->marked.empty())
      shown.push_back(
          div().id("marked").underline().text_color(rgb(0x0969da)).child(text(field->marked)));
    if (focused) shown.push_back(div().w(px(1)).h(px(16)).bg(rgb(0x1f2328)));
    if (field->text.empty() && field->marked.empty())
      shown.push_back(div().text_color(rgb(0x8c959f)).child(text("Type here")));
    auto f = field;
    return div()
        .id("field")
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
        .on_key_down([f](const KeyDownEvent& e, Window& w, App& a) {
          if (e.keystroke.key != "backspace" || !f->marked.empty()) return;
          f->erase_last();
          a.stop_propagation();
          w.refresh();
        })
        .child(div().flex().items_center().children(std::move(shown)))
        .child(canvas({},
                      [f, focus = focus](const Bounds& b, Window& w, App&) {
                        f->caret = b;
                        f->changed = [&w] { w.refresh(); };
                        w.handle_input(focus, f, b);
                      })
                   .absolute()
                   .inset(px(0)));
  }

  AnyElement render(Window& window, Context<ListDemo>&) {
    auto sc = scroll;
    ListState list_state = rows;
    return div()
        .size_full()
        .flex()
        .flex_col()
        .bg(rgb(0xf6f8fa))
        .font_family("Segoe UI")
        .text_size(px(14))
        .text_color(rgb(0x1f2328))
        .child(field_view(focus.is_focused(window)))
        .child(div()
                   .flex_1()
                   .min_h(px(0))
                   .relative()
                   .child(list(rows, [](size_t i, Window&, App&) { return row(i); }).size_full())
                   // Takes the wheel before the list does and feeds it in frame by frame.
                   .child(canvas([sc, list_state](const Bounds& b, Window& w, App& app) mutable {
                            if (sc->pending != 0) {
                              list_state.scroll_by(px(sc->step(app.executor().now())));
                              w.request_animation_frame();
                            }
                            w.on_mouse_event([sc, b](const MouseEvent& ev, DispatchPhase ph,
                                                     Window& win, App& a) {
                              auto* e = std::get_if<ScrollWheelEvent>(&ev);
                              if (!e || ph != DispatchPhase::Capture || !b.contains(e->position))
                                return;
                              sc->pending -= e->delta.pixels(win.line_height()).y.f();
                              a.stop_propagation();
                              win.refresh();
                            });
                          })
                              .absolute()
                              .inset(px(0))));
  }
};

// Opens the demo's window on `app`; the view is reachable through root_view<ListDemo>.
inline WindowHandle open_list_demo(App& app, Size size = {px(480), px(640)}) {
  WindowOptions options;
  options.title = "List demo";
  options.size = size;
  WindowHandle h = app.open_window_with<ListDemo>(options, [](Window& w, Context<ListDemo>&) {
    ListDemo v;
    v.focus.focus(w);
    return v;
  });
  return h;
}

}  // namespace ui::demo
