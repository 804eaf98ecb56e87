/*
 * Builds the pieces that step rows and group headers are put together from, taking colours and
 * font sizes from the StepFrame. Builders with nothing to show return nullopt, so a caller can
 * chain them and leave no empty child in the row. What a call's status means is decided in
 * `status_mark`, apart from any drawing, and `status_badge` turns that answer into an element. The
 * thumbnail builders share one path that sizes the pictures and holds the limit.
 */
#include "app/src/views/conversation/steps/step_elements.h"

#include "app/src/core/root.h"
#include "app/src/views/accessible.h"
#include "app/src/views/conversation/steps/cached_picture.h"
#include "app/src/views/conversation/steps/picture_fit.h"
#include "app/src/views/elements.h"
#include "app/src/widgets/scroll_box/scroll_box.h"
#include "app/src/widgets/selectable_text/selectable_text.h"
#include "ui/src/ui.h"

namespace app {

ui::AnyElement expand_chevron(bool open, const StepFrame& f) {
  return ui::svg(open ? "icons/chevron-down.svg" : "icons/chevron-right.svg")
      .w(ui::px(12))
      .h(ui::px(12))
      .flex_none()
      .text_color(f.c.faint_text);
}

// The left margin of -4 cancels the left padding of 4: the content lines up with the text around
// the row while the hover background reaches 4 px further out.
ui::Div step_header_row(std::string id, const StepFrame& f) {
  return ui::div()
      .id(std::move(id))
      .flex()
      .flex_row()
      .items_center()
      .gap(ui::px(6))
      .min_h(ui::px(26))
      .px(ui::px(4))
      .ml(ui::px(-4))
      .rounded(ui::px(6))
      .text_color(f.c.muted_text)
      .text_size(f.em(14.5f))
      .cursor_pointer()
      .hover([&](auto s) { return std::move(s).bg(f.c.hover_overlay); });
}

std::string count_phrase(std::uint64_t count, std::string_view singular, std::string_view plural) {
  // The singular is returned whole, so it has to carry its own article or number: with "a file"
  // and "files", 1 gives "a file", 3 gives "3 files" and 0 gives "0 files".
  if (count == 1) return std::string(singular);
  return std::to_string(count) + " " + std::string(plural);
}

// Works through opacity, so the hidden element keeps its room and the row does not shift when it
// appears. `group` has to be the name set on the enclosing element whose hover should reveal it.
ui::Div hover_reveal(std::string group, ui::AnyElement element, bool keyboard) {
  return ui::div()
      .opacity(keyboard ? 1 : 0)
      .group_hover(std::move(group), [](auto s) { return std::move(s).opacity(1); })
      .child(std::move(element));
}

// The order of the checks decides which mark wins. Running and pending come before the plan check,
// so a live plan still gets its mark and only a settled one goes without. Stopped comes before the
// error status, so a call that is both reads "Stopped" and not "Failed". The exit code comes last,
// for a call without the error status whose command failed: code 2 reads "Exit 2".
std::optional<StatusMark> status_mark(const ToolCall& call,
                                      const std::set<std::string>& denied_calls) {
  if (call.status == "running") return StatusMark{true, "", StatusRole::Accent};
  if (call.status == "pending") return StatusMark{false, "Waiting", StatusRole::Accent};
  // A plan's title says what became of it.
  if (classify_tool(call) == StepKind::Plan) return std::nullopt;
  if (call_stopped(call, denied_calls)) return StatusMark{false, "Stopped", StatusRole::Muted};
  if (call.status == "error") return StatusMark{false, "Failed", StatusRole::Error};
  if (auto code = failed_exit_code(call))
    return StatusMark{false, "Exit " + std::to_string(*code), StatusRole::Error};
  return std::nullopt;
}

std::optional<ui::AnyElement> status_badge(const ToolCall& call, const StepFrame& f) {
  const std::optional<StatusMark> mark = status_mark(call, f.root.model.denied_calls);
  if (!mark) return std::nullopt;
  // The ring carries no text, so it has to be drawn before the text branch.
  if (mark->ring)
    return ui::div()
        .w(ui::px(12))
        .h(ui::px(12))
        .flex_none()
        .rounded_full()
        .border(ui::px(1.5f))
        .border_color(f.c.accent);
  const ui::Rgba colour = mark->role == StatusRole::Accent  ? f.c.accent
                          : mark->role == StatusRole::Muted ? f.c.muted_text
                                                            : f.c.error_text;
  return ui::div()
      .flex_none()
      .text_size(f.em(12.5f))
      .text_color(colour)
      .child(ui::text(mark->text));
}

std::optional<ui::AnyElement> line_count_badge(std::uint64_t added, std::uint64_t removed,
                                               const StepFrame& f) {
  // A side that is zero is left out on its own: 3 added and 0 removed show just "+3", and both
  // zero give no badge.
  if (added == 0 && removed == 0) return std::nullopt;
  return ui::div()
      .flex()
      .flex_row()
      .flex_none()
      .gap(ui::px(4))
      .text_size(f.em(13.5f))
      .when(added > 0,
            [&](ui::Div d) {
              return std::move(d).child(ui::div()
                                            .text_color(f.c.success_text)
                                            .child(ui::text("+" + std::to_string(added))));
            })
      .when(removed > 0, [&](ui::Div d) {
        return std::move(d).child(ui::div()
                                      .text_color(f.c.error_text)
                                      .child(ui::text("\u2212" + std::to_string(removed))));
      });
}

// The limit counts pictures over all the calls, not per call: with a limit of 3, calls holding 2
// and 4 pictures give 2 and 1. The pointers are dereferenced unchecked, so none may be null.
std::optional<ui::AnyElement> group_thumbnails(const std::vector<const ToolCall*>& calls,
                                               std::size_t limit, const StepFrame& f) {
  std::vector<ui::AnyElement> thumbs;
  for (const ToolCall* call : calls) {
    if (thumbs.size() >= limit) break;
    if (call->pictures().empty()) continue;
    // The size is read once from the call's output, so all pictures of one call share it. An
    // output that names no size gives 40 × 30, which fits the 44 × 30 box unscaled.
    const PictureSize size = fit_picture_size(call->output, kThumbnailBox, kThumbnailDefault);
    for (std::size_t i = 0; i < call->pictures().size() && thumbs.size() < limit; ++i)
      thumbs.push_back(picture_box(f, call->pictures()[i], false, size, 4));
  }
  if (thumbs.empty()) return std::nullopt;
  // Growing from a zero basis takes the room left in the row, and `justify_end` puts the
  // thumbnails at its right edge.
  return ui::div()
      .flex()
      .flex_row()
      .flex_1()
      .flex_basis(ui::px(0))
      .justify_end()
      .items_center()
      .gap(ui::px(4))
      .children(std::move(thumbs));
}

std::optional<ui::AnyElement> call_thumbnails(const ToolCall& call, std::size_t limit,
                                              const StepFrame& f) {
  return group_thumbnails({&call}, limit, f);
}

ui::AnyElement step_icon_element(std::string_view icon, ui::Rgba colour) {
  return ui::svg(std::string(icon))
      .w(ui::px(15))
      .h(ui::px(15))
      .flex_none()
      .mr(ui::px(4))
      .text_color(colour);
}

ui::AnyElement copy_button(std::string id, std::string text, const StepFrame& f) {
  return copy_button(f.root, std::move(id), std::move(text), "Copy", f.c, f.cx);
}

ui::AnyElement bounded_scroll_box(const StepFrame& f, std::string id, float max_height,
                                  ui::AnyElement content, bool both) {
  ui::Div box = ui::div()
                    .id(id)
                    .max_h(ui::px(max_height))
                    .when(both, [](ui::Div d) { return std::move(d).overflow_scroll(); })
                    .when(!both, [](ui::Div d) { return std::move(d).overflow_y_scroll(); })
                    .child(std::move(content));
  // The id is moved only here, since the inner box above needs its own copy of it.
  return scroll_box(f.cx.app(), std::move(id), std::move(box), f.c.muted_text.opacity(0.45f));
}

ui::AnyElement coloured_text(std::string id, std::string text,
                             const std::vector<ColouredRun<ui::Rgba>>& runs, const StepFrame& f) {
  std::vector<ui::TextRun> text_runs;
  text_runs.reserve(runs.size());
  // Empty runs are dropped; `coloured_runs` yields one for an empty text. Lengths are in bytes and
  // should add up to the size of `text`.
  for (const ColouredRun<ui::Rgba>& run : runs)
    if (run.length > 0)  // an empty family and size 0 take the inherited font
      text_runs.push_back(
          ui::TextRun{.length = run.length, .font_size = ui::px(0), .color = run.colour});
  return selectable_text_from_str(std::move(id), "transcript", std::move(text),
                                  std::move(text_runs), f.c.selection);
}

}  // namespace app
