#include "app/src/views/memory/memory_panel.h"

#include "app/src/core/memory_view_state.h"
#include "app/src/core/rail_state.h"
#include "app/src/core/root.h"
#include "app/src/model/memory_text.h"
#include "app/src/model/text.h"
#include "app/src/model/time_labels.h"
#include "app/src/settings/theme.h"
#include "app/src/views/accessible.h"
#include "app/src/views/controls.h"
#include "app/src/views/markdown/message_markdown.h"
#include "app/src/views/memory/memory_commands.h"
#include "app/src/views/overlays/overlay_commands.h"
#include "app/src/widgets/text_field/field_instances.h"
#include "app/src/widgets/text_field/text_field_actions.h"
#include "ui/src/ui.h"

#include <fmt/format.h>
#include <chrono>

namespace app {

namespace {

std::vector<std::string> standing_rules(const Root& root) {
  if (!root.rail->info || !root.rail->info->memory.builtin) return {};
  return root.rail->info->memory.rules;
}

std::string status_line(const Root& root) {
  if (!root.rail->info) return "Reading memory…";
  const MemorySummary& memory = root.rail->info->memory;
  if (memory.builtin)
    return fmt::format("Built-in memory is on · {} current memories, {} records", memory.memories,
                       memory.records);
  return memory.message;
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

ui::AnyElement memory_row(Root& root, Pick pick, const std::string& text, bool selected,
                          const ViewColors& c, ui::Context<Root>& cx) {
  const std::string id =
      (pick.kind == Pick::Kind::Rule ? "memory-rule-" : "memory-hit-") + std::to_string(pick.index);
  const std::string summary = memory_summary(text);
  auto press = [pick](Root& r, const auto&, ui::Window&, ui::Context<Root>& x) {
    select_memory(r, pick);
    refresh_state(r);
    x.notify();
  };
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
      root, cx, c, {id, summary, 400}, press);
}

ui::AnyElement forget_area(Root& root, const std::string& text, const Theme& theme,
                           const ViewColors& c, ui::Context<Root>& cx) {
  const auto& forget = root.model.memory.forget;
  const ui::Rgba strong = theme.colors.border_strong;
  if (!forget || forget->text != text) {
    auto begin = [text](Root& r, const auto&, ui::Window&, ui::Context<Root>& x) {
      begin_forget_memory(r, text);
      refresh_state(r);
      x.notify();
    };
    return ui::div().flex().child(
        accessible_control(memory_button("memory-forget", c, strong).child(ui::text("Forget")),
                           root, cx, c, {"memory-forget", "Forget this memory", 400}, begin));
  }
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
  for (std::size_t i = 0; i < n && i < 8; ++i)
    std::move(box).child(ui::div()
                             .overflow_hidden()
                             .text_color(c.muted_text)
                             .child(ui::text("• " + forget->preview[i])));
  if (n > 8)
    std::move(box).child(
        ui::div().text_color(c.faint_text).child(ui::text(fmt::format("and {} more", n - 8))));
  ui::Div actions = ui::div().flex().gap(ui::px(8)).mt(ui::px(4));
  if (n > 0) {
    const std::string label = n == 1 ? "Forget it" : fmt::format("Forget {}", n);
    auto confirm = [](Root& r, const auto&, ui::Window&, ui::Context<Root>& x) {
      confirm_forget_memory(r);
      refresh_state(r);
      x.notify();
    };
    std::move(actions).child(
        accessible_control(memory_button("memory-forget-confirm", c, strong)
                               .text_color(c.danger)
                               .child(ui::text(forget->busy ? "Forgetting…" : label)),
                           root, cx, c, {"memory-forget-confirm", label, 400}, confirm));
  }
  auto cancel = [](Root& r, const auto&, ui::Window&, ui::Context<Root>& x) {
    cancel_forget_memory(r);
    refresh_state(r);
    x.notify();
  };
  std::move(actions).child(
      accessible_control(memory_button("memory-forget-cancel", c, strong).child(ui::text("Cancel")),
                         root, cx, c, {"memory-forget-cancel", "Cancel", 400}, cancel));
  return std::move(box).child(std::move(actions));
}

double now_ms() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return std::max(0.0, static_cast<double>(
                           std::chrono::duration_cast<std::chrono::milliseconds>(since).count()));
}

ui::AnyElement memory_detail(Root& root, const std::vector<std::string>& rules, const Theme& theme,
                             const ViewColors& c, ui::Context<Root>& cx) {
  const MemoryPanelState& memory = root.model.memory;
  const auto& s = memory.selected;
  const bool rule = s && s->kind == Pick::Kind::Rule;
  if (!s || s->index >= (rule ? rules.size() : memory.hits.size()))
    return placeholder("Pick a memory to see it whole.", c.muted_text, c);
  const std::string& text = rule ? rules[s->index] : memory.hits[s->index].text;
  const auto stamped = leading_memory_timestamp(text);
  std::string meta = "Standing rule · brought to every prompt";
  if (!rule) {
    meta = "Memory";
    const auto& at = memory.hits[s->index].occurred_at;
    std::optional<double> time =
        at ? parse_memory_timestamp(*at) : (stamped ? std::optional(stamped->first) : std::nullopt);
    if (time) meta += " · " + relative_time_label(*time, now_ms());
  }
  const std::string body(stamped ? stamped->second : std::string_view(text));
  // Kept with the transcript's documents: the drawn blocks refer to it after this frame.
  auto [it, made] =
      root.view.markdown_documents.try_emplace("memory-body", new_markdown_document());
  MarkdownDocument& document = it->second;
  if (made || document.source != body) markdown_set_source(document, body);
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
  if (!rule) std::move(column).child(forget_area(root, text, theme, c, cx));
  return std::move(column).child(
      ui::div()
          .id("memory-body")
          .mt(ui::px(4))
          .p(ui::px(20))
          .rounded(ui::px(12))
          .bg(c.code_background)
          .text_size(c.text_size(14))
          .child(render_message_markdown(
              root, cx, theme, c,
              {.message_id = "memory", .id_prefix = "memory-body", .selection_scope = "memory"},
              document)));
}

}  // namespace

void ensure_memory_search_field(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  MemoryPanelView& view = *root.view.memory;
  if (!root.model.overlays[Overlay::Memory]) return;
  if (!view.search_field) {
    view.search_field = new_memory_search_field(cx.app());
    view.search_events = cx.subscribe(
        *view.search_field,
        [](Root& r, const ui::Entity<TextField>&, const TextFieldEvent& e, ui::Context<Root>& x) {
          if (e.kind == TextFieldEvent::Submitted) {
            const std::string text(trim_unicode(e.text));
            search_memory(r, text.empty() ? std::nullopt : std::optional<std::string>(text));
            refresh_state(r);
            x.notify();
          } else if (e.kind == TextFieldEvent::Cancelled) {
            // After the field's own event: closing drops the field.
            x.defer([](Root& root, ui::Context<Root>& c) {
              if (close_overlay(root, Overlay::Memory)) c.notify();
              refresh_state(root);
            });
          }
        });
  }
  if (std::exchange(root.model.memory.just_opened, false))
    focus_text_field(*view.search_field, window);
}

ui::AnyElement render_memory_body(Root& root, ui::Window& window, ui::Context<Root>& cx,
                                  const ViewColors& c) {
  ensure_memory_search_field(root, window, cx);
  const Theme theme = theme_or_default(cx.app(), appearance_of(window.appearance()));
  const MemoryPanelState& memory = root.model.memory;
  const std::vector<std::string> rules = standing_rules(root);
  std::vector<ui::AnyElement> list;
  if (!rules.empty()) {
    list.push_back(section_header("Standing rules", c));
    for (std::size_t i = 0; i < rules.size(); ++i) {
      const Pick pick{Pick::Kind::Rule, i};
      const bool selected =
          memory.selected && memory.selected->kind == pick.kind && memory.selected->index == i;
      list.push_back(memory_row(root, pick, rules[i], selected, c, cx));
    }
  }
  list.push_back(section_header(
      memory.searched ? "Matches for “" + memory.query + "”" : "Related to this session", c));
  if (memory.loading && memory.hits.empty())
    list.push_back(placeholder("Searching…", c.faint_text, c));
  else if (!memory.loading && memory.hits.empty() && !memory.error)
    list.push_back(placeholder("Nothing in memory matches.", c.faint_text, c));
  for (std::size_t i = 0; i < memory.hits.size(); ++i) {
    const Pick pick{Pick::Kind::Hit, i};
    const bool selected =
        memory.selected && memory.selected->kind == pick.kind && memory.selected->index == i;
    list.push_back(memory_row(root, pick, memory.hits[i].text, selected, c, cx));
  }
  ui::Div search = ui::div()
                       .flex()
                       .flex_none()
                       .items_center()
                       .gap(ui::px(8))
                       .h(ui::px(34))
                       .px(ui::px(10))
                       .mb(ui::px(6))
                       .border_1()
                       .border_color(theme.colors.border_strong)
                       .rounded(ui::px(8))
                       .bg(c.background)
                       .child(icon(Icon::Search, 14, c.faint_text));
  if (root.view.memory->search_field)
    std::move(search).child(
        ui::div().flex_1().min_w(ui::px(0)).child(ui::AnyElement(*root.view.memory->search_field)));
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
                                       .track_scroll(root.view.memory->list_scroll)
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
                            .track_scroll(root.view.memory->detail_scroll)
                            .gap(ui::px(12))
                            .child(memory_detail(root, rules, theme, c, cx))))
      .child(ui::div()
                 .id("memory-status")
                 .flex_none()
                 .py(ui::px(12))
                 .px(ui::px(24))
                 .border_t_1()
                 .border_color(c.border_subtle)
                 .text_size(c.text_size(15))
                 .text_color(c.muted_text)
                 .child(ui::text(status_line(root))));
}

}  // namespace app
