/*
 * Builds the memory overlay's element tree for one frame from the record last handed to it, and
 * turns what is pressed there into events. set_shown comes first: it replaces the record and makes
 * or drops the search field. render then works out the theme and nests the pieces: the overlay
 * frame holds memory_body, which lays out the rows and calls memory_detail, which adds forget_area
 * under a hit. The drawing code only reads the record, so a pick, search or forget is emitted and
 * shows once a later set_shown brings a changed one. The parsed text in body is kept from frame to
 * frame.
 */
#include "app/src/views/memory/memory_panel.h"

#include "app/src/core/actions.h"
#include "app/src/model/memory_text.h"
#include "app/src/model/text.h"
#include "app/src/model/time_labels.h"
#include "app/src/settings/theme.h"
#include "app/src/views/accessible.h"
#include "app/src/views/controls.h"
#include "app/src/views/markdown/markdown_context.h"
#include "app/src/views/markdown/markdown_render.h"
#include "app/src/views/overlays/overlay_focus.h"
#include "app/src/views/overlays/overlay_frame.h"
#include "app/src/widgets/a11y/a11y_registry.h"
#include "app/src/widgets/text_field/field_instances.h"
#include "ui/src/ui.h"

#include <fmt/format.h>
#include <chrono>
#include <utility>

namespace app {

namespace {

using Cx = ui::Context<MemoryOverlay>;

// Built on the first call; later calls hand out the same object, so the reference outlives any
// frame.
const OverlayLook& memory_look() {
  static const OverlayLook look{
      .name = "memory",
      .title = "Memory",
      .description =
          "What quelvarine remembers across sessions, brought in when it bears on a request.",
      .width = 900,
      .top = 60,
      .header_bottom = 14,
      .backdrop_alpha = 0.35f,
      .height = 600,
      .radius = 14};
  return look;
}

// Only emits. The overlay stays as it is, search field included, until set_shown is called with
// open false.
void dismiss(MemoryOverlay&, ui::Window&, Cx& cx) { cx.emit(MemoryEvent{MemoryDismissed{}}); }

// The press of one of the panel's controls: it tells the window what the person asked for.
auto tells(MemoryEvent event) {
  // The second parameter is generic so that one handler serves both the controls' presses and the
  // CloseMemory action in render. The event is copied at each emit, not moved out, because the
  // same control can be pressed more than once.
  return [event = std::move(event)](MemoryOverlay&, const auto&, ui::Window&, Cx& cx) {
    cx.emit(event);
  };
}

ui::AnyElement section_header(std::string text, const ViewColors& c) {
  return ui::div()
      .pt(ui::px(12))
      .pr(ui::px(12))
      .pb(ui::px(4))
      .pl(ui::px(12))
      .overflow_hidden()
      .text_size(c.text_size(12.5f))
      .text_color(c.faint_text)
      .child(ui::text(std::move(text)));
}

ui::AnyElement placeholder(std::string text, ui::Rgba color, const ViewColors& c) {
  return ui::div()
      .py(ui::px(8))
      .px(ui::px(12))
      .text_size(c.text_size(13))
      .text_color(color)
      .child(ui::text(std::move(text)));
}

ui::Div memory_button(std::string id, const ViewColors& c, ui::Rgba strong) {
  return ui::div()
      .id(std::move(id))
      .flex_none()
      .py(ui::px(6))
      .px(ui::px(14))
      .rounded(ui::px(8))
      .bg(c.hover_overlay)
      .hover([strong](auto s) { return s.bg(strong); })
      .cursor_pointer();
}

// What every part of the body is drawn with.
struct BodyLook {
  // These are references to the overlay's registry and to locals of render, so a BodyLook is good
  // for one pass of drawing. A handler that runs later must copy what it needs, as the row's hover
  // does with its colour.
  A11yRegistry& controls;
  const Theme& theme;
  const ViewColors& c;
  Cx& cx;
};

ui::AnyElement memory_row(Pick pick, const std::string& text, bool selected, const BodyLook& l) {
  const ViewColors& c = l.c;
  // Rules and hits are both counted from 0, so the prefix keeps their ids apart: the first rule is
  // "memory-rule-0" and the first hit "memory-hit-0". The id follows the position in the list, not
  // the text.
  const std::string id =
      (pick.kind == Pick::Kind::Rule ? "memory-rule-" : "memory-hit-") + std::to_string(pick.index);
  const std::string summary = memory_summary(text);
  // The border is there on unselected rows too, only fully transparent, so choosing a row changes
  // its colour and not its size. The same summary is drawn and given as the accessible label.
  return accessible_control(
      ui::div()
          .id(id)
          .flex()
          .flex_none()
          .items_center()
          .h(ui::px(38))
          .px(ui::px(12))
          .rounded(ui::px(8))
          .border_1()
          .border_color(selected ? c.accent : ui::Rgba{0, 0, 0, 0})
          .when(selected, [&](ui::Div d) { return std::move(d).bg(c.hover_overlay); })
          .hover([h = c.hover_overlay](auto s) { return s.bg(h); })
          .cursor_pointer()
          .text_size(c.text_size(14))
          .child(ui::div().min_w_0().truncate().child(ui::text(summary))),
      l.controls, l.cx, c, {id, summary, 400}, tells(MemoryPicked{pick}));
}

// Draws one of three things for the chosen hit: the Forget button, a line saying the check is
// running, or the prompt with the preview. The text is the hit's whole text, with any leading
// timestamp, since that is what MemoryForgetAsked carries and what the record is compared with.
ui::AnyElement forget_area(const std::optional<ForgetConfirm>& forget, const std::string& text,
                           const BodyLook& l) {
  const ViewColors& c = l.c;
  const ui::Rgba strong = l.theme.colors.border_strong;
  // A prompt belongs to one memory. When another hit is chosen while a prompt is in the record,
  // the texts differ and the new hit gets its plain Forget button.
  if (!forget || forget->text != text)
    return ui::div().flex().child(accessible_control(
        memory_button("memory-forget", c, strong).child(ui::text("Forget")), l.controls, l.cx, c,
        {"memory-forget", "Forget this memory", 400}, tells(MemoryForgetAsked{text})));
  // Busy covers two stages. With no preview yet it is the check; with a preview it is the
  // forgetting itself, which keeps the box and changes the confirm button's words further down.
  if (forget->busy && forget->preview.empty())
    return placeholder("Checking what would be forgotten…", c.muted_text, c);
  const std::size_t n = forget->preview.size();
  std::string headline = n == 0   ? "Nothing matches it closely enough; nothing would be forgotten."
                         : n == 1 ? "Forgetting removes this memory:"
                                  : fmt::format("Forgetting removes these {} memories:", n);
  ui::Div box = ui::div()
                    .id("memory-forget-prompt")
                    .flex()
                    .flex_col()
                    .gap(ui::px(6))
                    .p(ui::px(12))
                    .rounded(ui::px(10))
                    .border_1()
                    .border_color(strong)
                    .text_size(c.text_size(13))
                    .child(ui::div().text_color(c.muted_text).child(ui::text(headline)));
  // At most eight memories are listed and the rest are counted: with 11 in the preview, eight
  // lines are followed by "and 3 more". The headline and the confirm button still give the full
  // 11.
  for (std::size_t i = 0; i < n && i < 8; ++i)
    std::move(box).child(ui::div()
                             .overflow_hidden()
                             .text_color(c.muted_text)
                             .child(ui::text("• " + forget->preview[i])));
  if (n > 8)
    std::move(box).child(
        ui::div().text_color(c.faint_text).child(ui::text(fmt::format("and {} more", n - 8))));
  ui::Div actions = ui::div().flex().gap(ui::px(8)).mt(ui::px(4));
  // An empty preview leaves nothing to confirm, so the prompt then has Cancel alone.
  if (n > 0) {
    // The accessible label keeps this wording while the drawn text turns to "Forgetting…".
    const std::string label = n == 1 ? "Forget it" : fmt::format("Forget {}", n);
    std::move(actions).child(
        accessible_control(memory_button("memory-forget-confirm", c, strong)
                               .text_color(c.danger)
                               .child(ui::text(forget->busy ? "Forgetting…" : label)),
                           l.controls, l.cx, c, {"memory-forget-confirm", label, 400},
                           tells(MemoryForgetConfirmed{})));
  }
  std::move(actions).child(accessible_control(
      memory_button("memory-forget-cancel", c, strong).child(ui::text("Cancel")), l.controls, l.cx,
      c, {"memory-forget-cancel", "Cancel", 400}, tells(MemoryForgetCancelled{})));
  return std::move(box).child(std::move(actions));
}

double now_ms() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  // Milliseconds since the epoch, held at 0 when the system clock is set before it.
  return std::max(0.0, static_cast<double>(
                           std::chrono::duration_cast<std::chrono::milliseconds>(since).count()));
}

// The clicks inside the chosen memory's text, each told to the window.
MarkdownHandlers body_handlers(const ui::WeakEntity<MemoryOverlay>& self) {
  // The handlers hold the overlay weakly, so drawn text does not keep it alive. The result of
  // update is dropped because there is nobody to tell once the overlay is gone. The lambdas below
  // copy this one, as it would otherwise end with the function.
  auto tell = [self](ui::App& app, MemoryEvent event) {
    (void)self.update(app, [&](MemoryOverlay&, Cx& cx) { cx.emit(std::move(event)); });
  };
  MarkdownHandlers h;
  h.copy_code = [self](const std::string& prefix, std::uint64_t block, ui::Window&, ui::App& a) {
    (void)self.update(a, [&](MemoryOverlay& o, Cx& cx) {
      // The source is read at the press and not when the handler is made, so the block number goes
      // out with the text that body holds at that moment. Without a body there is nothing to count
      // in and no event is sent.
      if (o.body) cx.emit(MemoryEvent{MemoryCodeCopied{prefix, block, o.body->source}});
    });
  };
  h.open_path = [tell](const std::string& path, std::uint32_t line, ui::Window&, ui::App& a) {
    tell(a, MemoryPathOpened{path, line});
  };
  h.open_url = [tell](const std::string& url, ui::Window&, ui::App& a) {
    tell(a, MemoryLinkOpened{url});
  };
  return h;
}

}  // namespace

void MemoryOverlay::set_shown(MemoryShown s, bool open, bool just_opened, ui::Window& window,
                              Cx& cx) {
  shown = std::move(s);
  if (!open) {
    // Only the field goes; the record just stored, the scroll positions and the parsed body stay.
    search.reset();
    return;
  }
  // This runs again and again while the panel is open, so an existing field is kept, along with
  // what is typed in it. A panel that has just opened goes on to replace even a field left from
  // before.
  if (search && !just_opened) return;
  auto field = new_memory_search_field(cx.app());
  auto events = cx.subscribe(
      field, [](MemoryOverlay&, const ui::Entity<TextField>&, const TextFieldEvent& e, Cx& cx) {
        if (e.kind == TextFieldEvent::Submitted) {
          // Blank input becomes nullopt and not an empty string: "  tea " is sent as "tea", "   "
          // as none.
          std::string text(trim_unicode(e.text));
          cx.emit(MemoryEvent{MemorySearchSubmitted{
              text.empty() ? std::nullopt : std::optional<std::string>(std::move(text))}});
        } else if (e.kind == TextFieldEvent::Cancelled) {
          cx.emit(MemoryEvent{MemoryFieldCancelled{}});
        }
      });
  // The subscription is stored beside the field so that both live and end together. Assigning here
  // also lets go of an earlier pair.
  search = MemorySearchField{std::move(field), std::move(events)};
  // A field made for a panel that was already open does not take the focus, so the keyboard stays
  // where the person had it.
  if (just_opened) focus_text_field(search->field, window);
}

namespace {

// Finds the chosen text in the rules or the hits, works out its caption, brings the parsed body up
// to date and draws it. A rule differs from a hit in its caption and in having no forget area.
ui::AnyElement memory_detail(MemoryOverlay& o, const BodyLook& l) {
  const ViewColors& c = l.c;
  const MemoryPanelState& memory = o.shown.memory;
  const std::vector<std::string>& rules = o.shown.rules;
  const auto& s = memory.selected;
  const bool rule = s && s->kind == Pick::Kind::Rule;
  // The choice is an index that can outlast the list it was made in. With index 4 and only 3 hits,
  // the placeholder is drawn instead of reading past the end.
  if (!s || s->index >= (rule ? rules.size() : memory.hits.size()))
    return placeholder("Pick a memory to see it whole.", c.muted_text, c);
  const std::string& text = rule ? rules[s->index] : memory.hits[s->index].text;
  const auto stamped = leading_memory_timestamp(text);
  std::string meta = "Standing rule · brought to every prompt";
  if (!rule) {
    meta = "Memory";
    const auto& at = memory.hits[s->index].occurred_at;
    // The hit's own occurred_at goes first. The timestamp at the head of the text is used only
    // when that field is absent, not when it fails to parse; with no time the caption is just
    // "Memory".
    std::optional<double> time =
        at ? parse_memory_timestamp(*at) : (stamped ? std::optional(stamped->first) : std::nullopt);
    if (time) meta += " · " + relative_time_label(*time, now_ms());
  }
  // The leading timestamp is cut from the body, as the caption already tells the time.
  const std::string body(stamped ? stamped->second : std::string_view(text));
  const bool made = !o.body;
  if (made) o.body = new_markdown_document();
  // Parsing is done only when the text differs from the one held, so frames that show the same
  // memory reuse the document. The comparison must use the same cut text that was set, or each
  // frame of a stamped memory would parse again.
  if (made || o.body->source != body) markdown_set_source(*o.body, body);
  ui::Div column =
      ui::div()
          .flex()
          .flex_col()
          .gap(ui::px(10))
          .child(ui::div()
                     .text_size(c.text_size(17))
                     .font_weight(ui::FontWeight::Medium)
                     .line_height(ui::relative(1.4f))
                     .child(ui::text(memory_summary(text))))
          .child(
              ui::div().text_size(c.text_size(13)).text_color(c.muted_text).child(ui::text(meta)));
  if (!rule) std::move(column).child(forget_area(memory.forget, text, l));
  const MarkdownHandlers handlers = body_handlers(l.cx.weak_entity());
  MarkdownContext mcx{.app = l.cx.app(),
                      .id_prefix = "memory-body",
                      .theme = l.theme,
                      .colors = c,
                      .handlers = handlers,
                      .copied_block = o.shown.copied_block,
                      .selection_scope = "memory",
                      .text_color = c.text,
                      .accent_style = true};
  return std::move(column).child(ui::div()
                                     .id("memory-body")
                                     .mt(ui::px(4))
                                     .p(ui::px(20))
                                     .rounded(ui::px(12))
                                     .bg(c.code_background)
                                     .text_size(c.text_size(14))
                                     .child(render_streaming_markdown(mcx, *o.body)));
}

ui::AnyElement memory_body(MemoryOverlay& o, const BodyLook& l) {
  const ViewColors& c = l.c;
  const MemoryPanelState& memory = o.shown.memory;
  const std::vector<std::string>& rules = o.shown.rules;
  // Kind and index must both match, since rule 0 and hit 0 can be in the list together.
  auto is_selected = [&](Pick pick) {
    return memory.selected && memory.selected->kind == pick.kind &&
           memory.selected->index == pick.index;
  };
  std::vector<ui::AnyElement> list;
  if (!rules.empty()) {
    list.push_back(section_header("Standing rules", c));
    for (std::size_t i = 0; i < rules.size(); ++i) {
      const Pick pick{Pick::Kind::Rule, i};
      list.push_back(memory_row(pick, rules[i], is_selected(pick), l));
    }
  }
  list.push_back(section_header(
      memory.searched ? "Matches for “" + memory.query + "”" : "Related to this session", c));
  // Hits from before stay listed while a new search loads, so "Searching…" appears only over an
  // empty list. "Nothing in memory matches." needs a finished search with no error; a failed one
  // is told by the error line above the columns.
  if (memory.loading && memory.hits.empty())
    list.push_back(placeholder("Searching…", c.faint_text, c));
  else if (!memory.loading && memory.hits.empty() && !memory.error)
    list.push_back(placeholder("Nothing in memory matches.", c.faint_text, c));
  for (std::size_t i = 0; i < memory.hits.size(); ++i) {
    const Pick pick{Pick::Kind::Hit, i};
    list.push_back(memory_row(pick, memory.hits[i].text, is_selected(pick), l));
  }
  // The box and its icon are drawn even without a field, and the field is added only when search
  // holds one.
  ui::Div search = ui::div()
                       .flex()
                       .flex_none()
                       .items_center()
                       .gap(ui::px(8))
                       .h(ui::px(34))
                       .px(ui::px(10))
                       .mb(ui::px(6))
                       .border_1()
                       .border_color(l.theme.colors.border_strong)
                       .rounded(ui::px(8))
                       .bg(c.background)
                       .child(icon(Icon::Search, 14, c.faint_text))
                       .when(o.search.has_value(), [&](ui::Div d) {
                         return std::move(d).child(ui::div().flex_1().min_w(ui::px(0)).child(
                             ui::AnyElement(o.search->field)));
                       });
  // From top to bottom: the error line if there is one, the two columns, the status line. The zero
  // basis and zero minimum heights let the columns be shorter than their content, so the list and
  // the detail each scroll on their own and the status line stays in view.
  return ui::div()
      .id("memory-items")
      .flex()
      .flex_col()
      .flex_1()
      .flex_basis(ui::px(0))
      .min_h(ui::px(0))
      .when(memory.error.has_value(),
            [&](ui::Div d) {
              return std::move(d).child(ui::div()
                                            .px(ui::px(24))
                                            .pb(ui::px(8))
                                            .text_size(c.text_size(15))
                                            .text_color(c.danger)
                                            .child(ui::text(*memory.error)));
            })
      .child(ui::div()
                 .flex()
                 .flex_1()
                 .flex_basis(ui::px(0))
                 .min_h(ui::px(0))
                 .gap(ui::px(20))
                 .px(ui::px(24))
                 .pb(ui::px(14))
                 .child(ui::div()
                            .flex()
                            .flex_col()
                            .flex_none()
                            .w(ui::px(320))
                            .min_h(ui::px(0))
                            .child(std::move(search))
                            .child(ui::div()
                                       .id("memory-list")
                                       .flex_1()
                                       .flex_basis(ui::px(0))
                                       .min_h(ui::px(0))
                                       .overflow_y_scroll()
                                       .track_scroll(o.list_scroll)
                                       .pr(ui::px(6))
                                       .child(ui::div().flex().flex_col().gap(ui::px(2)).children(
                                           std::move(list)))))
                 .child(ui::div().w(ui::px(1)).h_full().bg(c.border_subtle))
                 .child(ui::div()
                            .id("memory-detail")
                            .flex()
                            .flex_col()
                            .flex_1()
                            .flex_basis(ui::px(0))
                            .min_w(ui::px(0))
                            .min_h(ui::px(0))
                            .overflow_y_scroll()
                            .track_scroll(o.detail_scroll)
                            .gap(ui::px(12))
                            .child(memory_detail(o, l))))
      .child(ui::div()
                 .id("memory-status")
                 .flex_none()
                 .py(ui::px(12))
                 .px(ui::px(24))
                 .border_t_1()
                 .border_color(c.border_subtle)
                 .text_size(c.text_size(15))
                 .text_color(c.muted_text)
                 .child(ui::text(o.shown.status)));
}

}  // namespace

ui::AnyElement MemoryOverlay::render(ui::Window& window, Cx& cx) {
  // Theme and colours are worked out anew in each render, so a change of the window's appearance
  // shows in the next one. They must stay alive until the body is built, as BodyLook refers to
  // them.
  const Theme theme = theme_or_default(cx.app(), appearance_of(window.appearance()));
  const ViewColors c = view_colors(theme);
  const OverlayLook& look = memory_look();
  // controls is dereferenced without a check, so it must be set before the first render.
  ui::Div panel = overlay_keyboard(overlay_panel(*controls, look, dismiss, c, cx), *controls,
                                   Overlay::Memory, focus)
                      .child(memory_body(*this, {*controls, theme, c, cx}))
                      .on_action<window::CloseMemory>(cx.listener(tells(MemoryDismissed{})));
  return overlay_backdrop(look, std::move(panel), dismiss, c, cx);
}

}  // namespace app
