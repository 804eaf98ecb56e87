/*
 * Draws the pending permission request as a card and turns each button or key into an
 * AnswerPermission or AllowBrowserAllSites command. A render first settles the keyboard focus,
 * then builds the title, a body with either the diff or the prompt's detail text, and the row of
 * buttons. The handlers carry the request's id rather than reading the pending request again. What
 * lasts between renders is the focus handle and the last shown id, both in CardsState.
 */
#include "app/src/views/cards/permission_card.h"

#include "app/src/core/cards_state.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/permission_prompt.h"
#include "app/src/model/step_lookups.h"
#include "app/src/views/accessible.h"
#include "app/src/views/cards/card_actions.h"
#include "app/src/views/cards/card_elements.h"
#include "app/src/views/cards/card_focus.h"
#include "app/src/widgets/scroll_box/scroll_box.h"
#include "ui/src/ui.h"

namespace app {

namespace {

// Upper limit on the diff rows built for one card, since each row is several elements and the card
// is built again on each render.
constexpr std::size_t kPreviewLines = 400;

// Chooses only the look of the body: these kinds get the normal font, the others the monospaced
// one. The extra site buttons depend on the exact kind "browser" instead, so "browser_flagged"
// gets the browser look without them.
bool browser_kind(std::string_view permission) {
  return permission == "browser" || permission == "browser_flagged" ||
         permission == "browser_fallback" || permission == "browser_protected";
}

// An empty result makes the body fall back to the prompt's detail text. That happens for kinds
// other than edit and write, for a missing or non-string "diff", and for a diff without hunk
// lines.
std::vector<DiffPreviewLine> preview_of(const blocking::PermissionRequest& request) {
  if (request.permission != "edit" && request.permission != "write") return {};
  const json::Value* diff = request.metadata.find("diff");
  if (diff == nullptr || !diff->is_string()) return {};
  return parse_diff_preview_lines(diff->as_string());
}

// The marker sits in its own column that does not shrink, while min_w(0) lets the text beside it
// become narrower than its content. A context line has a space as marker and gets muted text with
// no background.
ui::AnyElement preview_row(const DiffPreviewLine& line, const ViewColors& c) {
  const bool added = line.marker == '+', removed = line.marker == '-';
  return ui::div()
      .flex()
      .gap(ui::px(8))
      .px(ui::px(12))
      .when(added,
            [&](ui::Div d) { return std::move(d).bg(c.added_background).text_color(c.added_text); })
      .when(removed,
            [&](ui::Div d) {
              return std::move(d).bg(c.removed_background).text_color(c.removed_text);
            })
      .when(!added && !removed, [&](ui::Div d) { return std::move(d).text_color(c.muted_text); })
      .child(ui::div().flex_shrink_0().child(ui::text(std::string(1, line.marker))))
      .child(ui::div().min_w(ui::px(0)).child(ui::text(line.line_text)));
}

ui::AnyElement body(const blocking::PermissionRequest& request, const PermissionPrompt& prompt,
                    const Theme& theme, const ViewColors& c, ui::App& app) {
  const bool browser = browser_kind(request.permission);
  const std::vector<DiffPreviewLine> preview = preview_of(request);
  std::vector<ui::AnyElement> rows;
  // A diff of 1000 lines gives 400 rows, one of 5 lines gives 5.
  for (std::size_t i = 0; i < std::min(preview.size(), kPreviewLines); ++i)
    rows.push_back(preview_row(preview[i], c));
  // Exactly one of each when pair applies: browser or not sets the font, an empty preview or not
  // sets the content. The box scrolls once it is taller than 240 px, which keeps the buttons below
  // it in reach on a long request.
  ui::Div box =
      ui::div()
          .id("permission-request")
          .flex()
          .flex_col()
          .max_h(ui::px(240))
          .overflow_y_scroll()
          .rounded(ui::px(8))
          .border_1()
          .border_color(c.border_subtle)
          .when(browser,
                [&](ui::Div d) {
                  return std::move(d).text_size(em15(theme, 13.5f)).line_height(ui::px(20));
                })
          .when(!browser,
                [&](ui::Div d) {
                  return std::move(d)
                      .font_family(std::string(theme.mono_font))
                      .text_size(em15(theme, 12.5f))
                      .line_height(ui::px(19));
                })
          .when(preview.empty(),
                [&](ui::Div d) {
                  return std::move(d).py(ui::px(9)).px(ui::px(12)).child(ui::text(prompt.detail));
                })
          .when(!preview.empty(),
                [&](ui::Div d) { return std::move(d).py(ui::px(6)).children(std::move(rows)); });
  return ui::div()
      .pt(ui::px(12))
      .px(ui::px(14))
      .child(scroll_box(app, "permission-request", std::move(box), c.muted_text.opacity(0.45f)));
}

// A button that runs one fixed command when pressed. `filled` marks the main choice by swapping
// the text and background colours; the others get a border.
ui::AnyElement reply_button(Root& root, std::string id, std::string label, RootCommand command,
                            const Theme& theme, const ViewColors& c, bool filled,
                            ui::Context<Root>& cx) {
  // Filled in while id and label still hold their text, because both are moved into card_button
  // just below.
  const ControlInfo info{id, label, 400};
  return accessible_control(
      card_button(std::move(id), std::move(label), theme)
          .when(filled,
                [&](ui::Div d) {
                  return std::move(d).bg(c.text).text_color(c.background).hover([](auto s) {
                    return std::move(s).opacity(0.88f);
                  });
                })
          .when(!filled,
                [&](ui::Div d) {
                  return std::move(d).border_1().border_color(c.border).text_color(c.text).hover(
                      [h = c.hover_overlay](auto s) { return std::move(s).bg(h); });
                }),
      root, cx, c, info,
      [command = std::move(command)](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
        // The command is kept in the handler and passed on without being moved out, so the handler
        // can run more than once.
        run_root_command(r, command, w, cx);
      });
}

// Order is Deny, then the lasting permissions, then "Allow once" as the filled button. A "browser"
// request shows four buttons; another kind shows three when its `always` list has entries and two
// when it is empty.
std::vector<ui::AnyElement> buttons(Root& root, const blocking::PermissionRequest& request,
                                    const Theme& theme, const ViewColors& c,
                                    ui::Context<Root>& cx) {
  using command::PermissionReply;
  // Copied into each handler so that a click answers the request this row was drawn for, even if
  // another one is pending by then.
  const std::string id = request.id;
  std::vector<ui::AnyElement> row;
  row.push_back(accessible_control(
      card_button("permission-deny", "Deny", theme)
          .bg(c.hover_overlay)
          .text_color(c.text)
          .hover([](auto s) { return std::move(s).opacity(0.85f); }),
      root, cx, c, {"permission-deny", "Deny", 400},
      [id](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
        run_root_command(r, command::AnswerPermission{PermissionReply::Reject, id}, w, cx);
      }));
  // The browser case comes first, so "Allow for this site" is offered whether or not `always` has
  // entries.
  if (request.permission == "browser") {
    row.push_back(reply_button(root, "permission-all-sites", "Allow all sites",
                               command::AllowBrowserAllSites{id}, theme, c, false, cx));
    row.push_back(reply_button(root, "permission-always", "Allow for this site",
                               command::AnswerPermission{PermissionReply::Always, id}, theme, c,
                               false, cx));
  } else if (!request.always.empty()) {
    row.push_back(reply_button(root, "permission-always", "Always allow",
                               command::AnswerPermission{PermissionReply::Always, id}, theme, c,
                               false, cx));
  }
  row.push_back(reply_button(root, "permission-once", "Allow once",
                             command::AnswerPermission{PermissionReply::Once, id}, theme, c, true,
                             cx));
  return row;
}

}  // namespace

// Example: the lines "--- a/x", "+++ b/x", "@@ -1 +1 @@", "-old", "+new" give {'-', "old"} and
// {'+', "new"}. The two file lines also begin with a marker and are kept out only because no hunk
// has started yet.
std::vector<DiffPreviewLine> parse_diff_preview_lines(std::string_view diff) {
  std::vector<DiffPreviewLine> lines;
  bool in_hunk = false;
  while (!diff.empty()) {
    const std::size_t end = diff.find('\n');
    std::string_view line = diff.substr(0, end);
    // Without a newline the rest of the text was the last line, so the view is emptied to end the
    // loop; end + 1 on npos would wrap to 0 and repeat the same text forever.
    diff = end == std::string_view::npos ? std::string_view{} : diff.substr(end + 1);
    // Drops the carriage return of a CRLF diff so that it does not end up in the shown text.
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.starts_with("@@")) {
      in_hunk = true;
      continue;
    }
    // The empty check also guards line[0] below.
    if (!in_hunk || line.empty()) continue;
    if (line[0] == ' ' || line[0] == '+' || line[0] == '-')
      lines.push_back({line[0], std::string(line.substr(1))});
  }
  return lines;
}

std::optional<ui::AnyElement> render_permission_card(Root& root, ui::Window& window,
                                                     ui::Context<Root>& cx) {
  CardsState& cards = *root.view.cards;
  const auto& pending = root.model.pending.permission;
  if (!pending) {
    // Must run when nothing is pending: it clears the shown id, so a later request can take the
    // focus again, and hands the keyboard back if this card held it.
    release_card_focus(root, cards.shown_permission_id, cards.permission_focus, window);
    return std::nullopt;
  }
  // A copy, so the rest of the render does not depend on the pending slot in the model.
  const blocking::PermissionRequest request = *pending;
  // Acts only the first time it sees an id, so later renders of the same request do not pull the
  // keyboard back. The final false means an empty composer keeps its focus.
  take_card_focus(root, request.id, cards.shown_permission_id, cards.permission_focus, window,
                  false);
  const Theme theme = view_theme(window, cx);
  const ViewColors c = view_colors(theme);
  const PermissionPrompt prompt = permission_prompt(request, active_working_directory(root.model));
  const std::string id = request.id;
  // Enter and the "Allow once" button send the same command, as do Escape and "Deny".
  auto allow = [id](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
    run_root_command(r, command::AnswerPermission{command::PermissionReply::Once, id}, w, cx);
  };
  auto deny = [id](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
    run_root_command(r, command::AnswerPermission{command::PermissionReply::Reject, id}, w, cx);
  };
  // track_focus and key_context belong together: the first ties the card to the handle focused
  // above, the second is the name the Enter and Escape bindings look for. The two on_action calls
  // then receive the actions.
  ui::Div card = ui::div()
                     .id("permission-card")
                     .track_focus(cards.permission_focus)
                     .key_context("PermissionCard")
                     .on_action<permission::AllowOnce>(cx.listener(allow))
                     .on_action<permission::DenyPermission>(cx.listener(deny))
                     .flex()
                     .flex_col()
                     .overflow_hidden()
                     .rounded(ui::px(10))
                     .border_1()
                     .border_color(c.border_subtle)
                     .line_height(ui::relative(1.4f))
                     .child(ui::div()
                                .flex()
                                .items_center()
                                .gap(ui::px(8))
                                .py(ui::px(10))
                                .px(ui::px(14))
                                .bg(c.surface_subtle)
                                .child(icon(Icon::Shield, 14, c.muted_text))
                                .child(ui::div()
                                           .id("permission-title")
                                           .flex_1()
                                           .min_w_0()
                                           .truncate()
                                           .text_size(em15(theme, 14))
                                           .child(ui::text(prompt.title))))
                     .child(body(request, prompt, theme, c, cx.app()))
                     .child(ui::div()
                                .flex()
                                .items_center()
                                .justify_end()
                                .gap(ui::px(8))
                                .py(ui::px(12))
                                .px(ui::px(14))
                                .children(buttons(root, request, theme, c, cx)));
  return under_input_banner(std::move(card), theme);
}

}  // namespace app
