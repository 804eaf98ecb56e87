/*
 * Draws the model pill and, while the picker's state exists, the popover with its search field and
 * grouped rows. The list is not cached: drawing, an arrow step and Enter each read the query text,
 * build the rows again from the settings and resolve the mark with the same helper, so the
 * highlighted row and the chosen one agree. A mark counts models only, not provider headers.
 * Choosing a model or connecting a provider goes out as a root command, while arrows and presses
 * outside change the picker's state directly.
 */
#include "app/src/views/composer/model_picker_view.h"

#include "app/src/core/actions.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/model_picker.h"
#include "app/src/model/text.h"
#include "app/src/views/accessible.h"
#include "app/src/views/cards/card_elements.h"
#include "app/src/views/composer/choice_commands.h"
#include "app/src/views/composer/picker_elements.h"
#include "app/src/views/controls.h"
#include "app/src/views/marked_list.h"
#include "ui/src/ui.h"

namespace app {

namespace {

// Rows come in display order, and one with a null model is a provider's header. They hold pointers
// to the model entries, so each caller builds its rows afresh and copies out the id it needs to
// keep.
std::vector<ModelPickerRow> listed_rows(const Root& root, std::string_view typed) {
  return model_picker_rows(root.model.settings.models, typed, root.model.settings.model);
}

// The model rows the arrows walk, the providers' headers left out.
std::vector<const ModelEntry*> listed_models(const std::vector<ModelPickerRow>& rows) {
  std::vector<const ModelEntry*> out;
  for (const ModelPickerRow& row : rows)
    if (row.model != nullptr) out.push_back(row.model);
  return out;
}

// Keeps the order of the models, so position i names the same row in both. The ids must match
// those model_rows gives its controls, as they are what marked_row and move_mark are handed.
std::vector<std::string> model_row_ids(const std::vector<const ModelEntry*>& models) {
  std::vector<std::string> ids;
  for (const ModelEntry* model : models) ids.push_back("model-" + model->id);
  return ids;
}

// The row Enter chooses: the one the ring or the arrows marked; else, before anything is
// typed, the session's model, and once a query is typed its first match.
std::optional<std::size_t> model_mark(const Root& root, std::string_view typed,
                                      const std::vector<ModelPickerRow>& rows) {
  // Reads the picker's state without a test, so the picker must be open.
  std::optional<std::size_t> mark = root.view.pickers.model_picker->mark;
  const std::vector<const ModelEntry*> models = listed_models(rows);
  // The default applies only while no mark is stored and there is a row to mark. With models a, b
  // and c and the session on c, an empty query gives 2; a query that leaves only b gives 0.
  if (!mark && !models.empty()) {
    mark = 0;
    // A query of blanks counts as nothing typed. If the session's model is not among the rows, the
    // first row keeps the mark.
    if (trim_unicode(typed).empty())
      for (std::size_t i = 0; i < models.size(); ++i)
        if (models[i]->id == root.model.settings.model) mark = i;
  }
  return marked_row(root, model_row_ids(models), mark);
}

std::vector<ui::AnyElement> model_rows(Root& root, const std::string& typed, const ViewColors& c,
                                       ui::Context<Root>& cx) {
  std::vector<ui::AnyElement> rows;
  const std::vector<ModelPickerRow> listed = listed_rows(root, typed);
  const std::optional<std::size_t> marked = model_mark(root, typed, listed);
  // Counts model rows only, to line up with the index from model_mark. In the list header, a, b,
  // header, c the row c is compared with 2, not with its place 4.
  std::size_t n = 0;
  for (const ModelPickerRow& row : listed) {
    if (row.model == nullptr) {
      rows.push_back(ui::div()
                         .px(ui::px(8))
                         .pt(ui::px(6))
                         .pb(ui::px(2))
                         .text_size(c.text_size(11.5f))
                         .text_color(c.faint_text)
                         .child(ui::text(row.provider)));
      continue;
    }
    // The id is copied into the handler, because the listed rows are local and gone by the time of
    // a press.
    auto choose = [id = row.model->id](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
      run_root_command(r, command::ChooseModel{id}, w, cx);
    };
    // An empty mark equals no index, so then no row is highlighted. The highlight follows the
    // keyboard's mark and the check icon the row's selected flag, so the two can sit on different
    // rows.
    rows.push_back(accessible_control(
        picker_row("model-" + row.model->id, marked == n++, c)
            .h(ui::px(30))
            .child(ui::div().flex_1().min_w_0().truncate().child(ui::text(row.model->name)))
            .when(row.selected,
                  [&](ui::Div d) { return std::move(d).child(icon(Icon::Check, 16, c.text)); }),
        root, cx, c, {"model-" + row.model->id, row.model->name, 600}, choose));
  }
  if (rows.empty())
    rows.push_back(ui::div()
                       .px(ui::px(8))
                       .py(ui::px(6))
                       .text_color(c.muted_text)
                       .child(ui::text("No models match.")));
  return rows;
}

// Dereferences the picker's state at once, so it may be called only while the picker is open;
// render_model_picker tests that first.
ui::AnyElement model_popover(Root& root, const Theme& theme, const ViewColors& c,
                             ui::Context<Root>& cx) {
  ModelPickerState& picker = *root.view.pickers.model_picker;
  const std::string typed = text_field_text(picker.query, cx.app());
  // The picker may already be closed by the time the press is handled; then there is nothing to
  // close or redraw.
  auto outside = [](Root& r, const auto&, ui::Window&, ui::Context<Root>& cx) {
    if (!r.view.pickers.model_picker) return;
    close_model_picker(r);
    cx.notify();
  };
  auto connect = [](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
    run_root_command(r, command::OpenProviders{}, w, cx);
  };
  // Makes the handler for one arrow direction, -1 for up and 1 for down. The query and the rows
  // are read when the key is pressed, not taken from the drawn frame, so the step runs over what
  // matches now.
  auto step = [](int by) {
    return [by](Root& r, const auto&, ui::Window&, ui::Context<Root>& cx) {
      ModelPickerState& picker = *r.view.pickers.model_picker;
      const std::string typed = text_field_text(picker.query, cx.app());
      const std::vector<ModelPickerRow> rows = listed_rows(r, typed);
      std::optional<std::size_t> mark = model_mark(r, typed, rows);
      // Starts from the resolved mark, default included: with nothing stored and the session's
      // model at index 2, the first step leaves from 2 and not from the top. Once the result is
      // stored, model_mark no longer applies its default.
      move_mark(r, model_row_ids(listed_models(rows)), mark, by);
      picker.mark = mark;
      cx.notify();
    };
  };
  auto open = [](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
    choose_marked_model(r, w, cx);
  };
  return ui::deferred(holding_keyboard(
      popover_frame("model-picker", theme)
          .left(ui::px(0))
          .w(ui::px(320))
          .key_context(kMarkedListContext)
          .on_action<marked_list::MarkUp>(cx.listener(step(-1)))
          .on_action<marked_list::MarkDown>(cx.listener(step(1)))
          .on_action<marked_list::OpenMarked>(cx.listener(open))
          .on_mouse_down_out(cx.listener(outside))
          .child(popover_heading("Model · this session", c))
          .child(
              ui::div()
                  .flex()
                  .items_center()
                  .gap(ui::px(6))
                  .px(ui::px(8))
                  .h(ui::px(30))
                  .child(icon(Icon::Search, 14, c.muted_text))
                  .child(accessible_text_field(root, cx.app(), c,
                                               {"model-search", "Search models", 600}, picker.query)
                             .flex_1()
                             .min_w(ui::px(0))))
          // Room round the rows for the keyboard's ring, which the list's clip would cut.
          .child(ui::div()
                     .id("model-picker-list")
                     .flex()
                     .flex_col()
                     .p(ui::px(2))
                     .max_h(ui::px(320))
                     .overflow_y_scroll()
                     .children(model_rows(root, typed, c, cx)))
          .child(ui::div().h(ui::px(1)).my(ui::px(4)).bg(c.border_subtle))
          .child(accessible_control(picker_row("model-picker-connect", false, c)
                                        .h(ui::px(30))
                                        .child(icon(Icon::Plus, 14, c.muted_text))
                                        .child(ui::text("Connect provider…")),
                                    root, cx, c, {"model-picker-connect", "Connect provider…", 600},
                                    connect)),
      root, root.view.pickers.model_picker_focus));
}

}  // namespace

void choose_marked_model(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  if (!root.view.pickers.model_picker) return;
  const std::string typed = text_field_text(root.view.pickers.model_picker->query, cx.app());
  const std::vector<ModelPickerRow> rows = listed_rows(root, typed);
  const std::optional<std::size_t> marked = model_mark(root, typed, rows);
  if (!marked) return;
  // The mark counts models only, so it indexes listed_models and not the rows themselves, where
  // headers would shift it.
  run_root_command(root, command::ChooseModel{listed_models(rows)[*marked]->id}, window, cx);
}

std::optional<ui::AnyElement> render_model_picker(Root& root, ui::Window& window,
                                                  ui::Context<Root>& cx, const ViewColors& c) {
  const auto& model = root.model.settings.model;
  // The pill's label dereferences the model, so there is no pill without one.
  if (!model) return std::nullopt;
  const Theme theme = view_theme(window, cx);
  const bool open = root.view.pickers.model_picker.has_value();
  // Tests the state at the time of the press, not the `open` of the drawn frame. Opening goes
  // through a command whose result is dropped here, closing changes the state directly, and the
  // refresh and redraw follow in both cases.
  auto toggle = [](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
    if (!r.view.pickers.model_picker) {
      (void)dispatch_command(r, command::OpenModelPicker{}, w, cx);
    } else {
      close_model_picker(r);
    }
    refresh_state(r);
    cx.notify();
  };
  return ui::div()
      .relative()
      .flex()
      .items_center()
      .min_w(ui::px(0))
      .child(accessible_control(
          // Of the session's pills this one gives way in a narrow footer: its name ends in "…".
          toolbar_pill("model-pill", open, c)
              .flex_shrink(1)
              .min_w(ui::px(0))
              .child(ui::div().min_w_0().truncate().child(
                  ui::text(root.model.model_display_name(*model)))),
          root, cx, c, {"model-pill", "Model: " + root.model.model_display_name(*model), 600},
          toggle))
      .when(open, [&](ui::Div d) { return std::move(d).child(model_popover(root, theme, c, cx)); });
}

}  // namespace app
