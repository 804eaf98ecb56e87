/*
 * Draws one reasoning part as a header that toggles its fold and, when open, the text as markdown
 * below it. A key made from the message id and part index ties the pieces together: it looks up
 * the stored fold choice, names the elements and goes to the toggle. Nothing is kept here between
 * draws, so openness is worked out anew for each row.
 */
#include "app/src/views/conversation/reasoning_row.h"

#include "app/src/core/root.h"
#include "app/src/model/part_labels.h"
#include "app/src/model/step_lookups.h"
#include "app/src/model/text.h"
#include "app/src/views/conversation/panel_markdown.h"
#include "app/src/views/conversation/steps/fold_state.h"
#include "app/src/views/conversation/steps/step_elements.h"
#include "ui/src/ui.h"

namespace app {

bool reasoning_open(const RootViewState& view, const AppModel& model, const std::string& key) {
  return shown_open(view, FoldMap::Thinking, key,
                    !transcript_view_is(model, TranscriptView::Normal));
}

std::string reasoning_body_text(std::string_view text) {
  const std::string_view trimmed = trim_unicode(text);
  return trimmed.empty() ? std::string("\u2026") : std::string(trimmed);
}

ui::AnyElement render_thinking_row(const StepFrame& f, const TranscriptMessage& message,
                                   std::size_t part_index, bool running) {
  // `part_index` must lie within `message.parts`, since nothing checks it here; only the kind of
  // the part is tested below.
  const TranscriptPart& part = message.parts[part_index];
  const auto* reasoning = std::get_if<ReasoningPart>(&part);
  if (!reasoning) return ui::div();
  const std::string key = step_key(message.id, part_index);
  const bool open = reasoning_open(f.root.view, f.root.model, key);
  ui::Div header = step_header_row("thinking-" + key, f)
                       .child(step_icon_element("icons/lightbulb.svg", f.c.faint_text))
                       .child(ui::text(reasoning_label(part, running)))
                       .child(expand_chevron(open, f));
  // The toggle gets the same `key` and `open` that the lookup used, so a click acts on the state
  // the reader sees.
  ui::Div toggle =
      toggles_fold(std::move(header), f.root, f.cx, f.c, "thinking-" + key,
                   open ? "Hide thinking" : "Show thinking", FoldMap::Thinking, key, open);
  // Folded, the header alone keeps to its content's width, as the column around it would.
  if (!open) return std::move(toggle).self_start();
  // The body is built only on this path, so a folded row doesn't render its markdown at all.
  return ui::div()
      .flex()
      .flex_col()
      .items_start()
      .child(std::move(toggle))
      .child(ui::div()
                 .w_full()
                 .mt(ui::px(4))
                 .ml(ui::px(7))
                 .pl(ui::px(16))
                 .border_l(ui::px(2))
                 .border_color(f.c.border_subtle)
                 .text_size(f.em(14))
                 .child(render_panel_markdown(f, "thinking-body-" + key,
                                              reasoning_body_text(reasoning->text), f.c.muted_text,
                                              false)));
}

}  // namespace app
