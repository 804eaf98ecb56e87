/*
 * Draws the scheduled tasks dialog and holds its form. Rendering reads the shown copy that the
 * root puts in place, while the two text fields report edits through subscriptions that mirror
 * their text into when_text and prompt_text. Add, Enter, remove and dismiss only emit a
 * SchedulesEvent; the root acts on it and hands back a new copy. The form exists between make_form
 * and drop_form, and clear_form empties it without removing it.
 */
#include "app/src/views/schedules/schedules_overlay.h"

#include "app/src/core/actions.h"
#include "app/src/core/prompt_send.h"
#include "app/src/schedule/schedule_time.h"
#include "app/src/settings/theme.h"
#include "app/src/views/accessible.h"
#include "app/src/views/controls.h"
#include "app/src/views/overlays/overlay_frame.h"
#include "app/src/widgets/a11y/a11y_registry.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

namespace app {

namespace {

using Cx = ui::Context<SchedulesOverlay>;

// A function-local static, so the panel and the backdrop share one look that outlives every frame.
const OverlayLook& schedules_look() {
  static const OverlayLook look{
      .name = "schedules",
      .title = "Scheduled tasks",
      .description = "Prompts that run by themselves, once or on a repeat.",
      .width = 560,
      .top = 72,
      .header_bottom = 10};
  return look;
}

// Only announces the wish to close. The root runs the close command, which drops the form, so the
// view does not change its own state here.
void dismiss(SchedulesOverlay&, ui::Window&, Cx& cx) {
  cx.emit(SchedulesEvent{SchedulesDismissed{}});
}

// Parts are padded with zeros to a fixed width: hour 9 and minute 5 print as 09:05. Seconds are
// left out.
std::string local_minute(std::int64_t t) {
  const TimeFields f = break_down_time(false, t);
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}", f.year, f.month, f.day, f.hour, f.minute);
}

ui::AnyElement empty_line(const ViewColors& c) {
  return ui::div()
      .px(ui::px(12))
      .py(ui::px(10))
      .text_size(c.text_size(12.5f))
      .text_color(c.muted_text)
      .child(ui::text("No scheduled tasks yet."));
}

// The kind only selects the id and the label; the field entity itself comes from make_form.
ui::Div form_field(A11yRegistry& controls, FieldKind kind, const ui::Entity<TextField>& field,
                   const ViewColors& c, Cx& cx) {
  const bool when = kind == FieldKind::ScheduleTime;
  return ui::div()
      .flex_none()
      .text_size(c.text_size(13))
      .child(accessible_text_field(
          controls, cx.app(), c,
          {when ? "schedule-when" : "schedule-prompt", when ? "When" : "Prompt", 402}, field));
}

ui::Div add_button(A11yRegistry& controls, const ViewColors& c, Cx& cx) {
  return accessible_control(
      ui::div()
          .id("schedule-add")
          .flex()
          .items_center()
          .h(ui::px(24))
          .px(ui::px(8))
          .rounded(ui::px(6))
          .border_1()
          .border_color(c.border)
          .text_size(ui::px(12))
          .text_color(c.text)
          .cursor_pointer()
          .hover([h = c.hover_overlay](auto s) { return std::move(s).bg(h); })
          .child(ui::text("Add")),
      controls, cx, c, {"schedule-add", "Add", 402},
      [](SchedulesOverlay& o, const auto&, ui::Window&, Cx& cx) {
        // The texts are read when the button is pressed, so they hold the latest edit and not what
        // was there when the button was drawn.
        cx.emit(SchedulesEvent{ScheduleAddPressed{o.when_text, o.prompt_text}});
      });
}

// Reads the list and the error from the shown copy, never from the model. The list box, the form
// and an error, if there is one, scroll together within the height limit.
ui::AnyElement schedules_items(SchedulesOverlay& o, const ViewColors& c, Cx& cx) {
  const SchedulesShown& shown = o.shown;
  ui::Div list = ui::div()
                     .flex()
                     .flex_col()
                     .flex_none()
                     .rounded(ui::px(8))
                     .border_1()
                     .border_color(c.border)
                     .overflow_hidden();
  if (shown.schedules.empty()) {
    std::move(list).child(empty_line(c));
  } else {
    for (std::size_t i = 0; i < shown.schedules.size(); ++i)
      std::move(list).child(render_schedule_row(*o.controls, i, shown.schedules[i], c, cx));
  }
  ui::Div form = ui::div().flex().flex_col().gap(ui::rems(0.5f)).pt(ui::px(14));
  // Without a form this loop adds nothing, while the hint and the Add button are still drawn.
  for (const ScheduleFormField& f : o.fields)
    std::move(form).child(form_field(*o.controls, f.kind, f.field, c, cx));
  std::move(form).child(
      ui::div()
          .flex()
          .flex_row()
          .items_center()
          .justify_between()
          .gap(ui::rems(0.75f))
          .child(
              ui::div()
                  .flex_grow()
                  .flex_basis(ui::px(0))
                  .text_size(c.text_size(12))
                  .text_color(c.muted_text)
                  .child(ui::text("Runs in a new session in this project. Cron uses local time.")))
          .child(add_button(*o.controls, c, cx)));
  return ui::div()
      .id("schedules-items")
      .flex()
      .flex_col()
      .px(ui::px(20))
      .pb(ui::px(18))
      .max_h(ui::px(520))
      .overflow_y_scroll()
      .child(std::move(list))
      .child(std::move(form))
      .when_some(shown.error, [&](ui::Div d, const std::string& error) {
        return std::move(d).child(ui::div()
                                      .pt(ui::px(6))
                                      .text_size(c.text_size(12))
                                      .text_color(c.error_text)
                                      .child(ui::text(error)));
      });
}

}  // namespace

// Drops the old form first, so a second call replaces the two fields instead of adding two more.
// The order of the kinds matters: the time field must come first, as schedules_focus_target gives
// the keyboard to the front one.
void SchedulesOverlay::make_form(ui::Window& window, Cx& cx) {
  drop_form();
  for (const FieldKind kind : {FieldKind::ScheduleTime, FieldKind::SchedulePrompt}) {
    auto field = new_schedule_form_field(cx.app(), kind);
    // The callback captures the kind by value, since the loop variable is gone by the time an
    // event arrives. Changed updates the one text that belongs to this field, while Submitted
    // sends both, so Enter in either field adds the schedule.
    auto events = cx.subscribe_in(
        field, window,
        [kind](SchedulesOverlay& o, const ui::Entity<TextField>&, const TextFieldEvent& e,
               ui::Window&, Cx& cx) {
          switch (e.kind) {
            case TextFieldEvent::Changed:
              (kind == FieldKind::ScheduleTime ? o.when_text : o.prompt_text) = e.text;
              break;
            case TextFieldEvent::Submitted:
              cx.emit(SchedulesEvent{ScheduleAddPressed{o.when_text, o.prompt_text}});
              break;
            case TextFieldEvent::Cancelled: cx.emit(SchedulesEvent{SchedulesDismissed{}}); break;
            default: break;
          }
        });
    // The subscription is stored beside its field, so clearing the vector releases both together.
    fields.push_back(ScheduleFormField{kind, std::move(field), std::move(events)});
  }
}

// The mirrored texts go with the fields; kept, they would be submitted from a new form whose
// fields look empty.
void SchedulesOverlay::drop_form() {
  fields.clear();
  when_text.clear();
  prompt_text.clear();
}

// Unlike drop_form this keeps the field entities and their subscriptions, so another schedule can
// be typed at once. The mirrored texts and the fields' own contents are separate and both have to
// be emptied.
void SchedulesOverlay::clear_form(ui::App& app) {
  when_text.clear();
  prompt_text.clear();
  for (const ScheduleFormField& f : fields) clear_text_field(f.field, app);
}

// A coming run wins over a past one, and only a schedule with neither reads "Not scheduled". With
// a next run at 09:00 and the expression "0 9 * * *", the line is "Next: ", the date, "09:00 ·
// repeats (0 9 * * *)".
std::string schedule_status_line(const Schedule& s) {
  std::string status = s.next_run   ? "Next: " + local_minute(*s.next_run)
                       : s.last_run ? "Ran: " + local_minute(*s.last_run)
                                    : std::string("Not scheduled");
  // Parsing can succeed with something other than CronFields, which is a time that does not
  // repeat, so both the success and the held type are checked.
  if (auto when = parse_cron_expression(s.at, false);
      when && std::holds_alternative<CronFields>(*when))
    status += fmt::format(" · repeats ({})", s.at);
  return status;
}

// The index serves only the divider line: row 0 has none, the later rows draw one on top. Element
// ids come from the schedule's id instead, so a row keeps its identity when one above it is
// removed.
ui::Div render_schedule_row(A11yRegistry& controls, std::size_t index, const Schedule& s,
                            const ViewColors& c, Cx& cx) {
  const std::string remove_id = "schedule-remove-" + s.id;
  return ui::div()
      .id("schedule-" + s.id)
      .flex()
      .flex_row()
      .items_center()
      .gap(ui::px(8))
      .min_h(ui::px(48))
      .py(ui::px(6))
      .px(ui::px(12))
      .when(index > 0, [&](ui::Div d) { return std::move(d).border_t_1().border_color(c.border); })
      .child(title_over_detail(session_title_from_prompt(s.prompt), schedule_status_line(s), c))
      .child(accessible_control(icon_button(remove_id, {.size = 26,
                                                        .hover = c.hover_overlay,
                                                        .icon = Icon::Trash,
                                                        .icon_size = 14,
                                                        .tint = c.muted_text})
                                    .rounded_full(),
                                controls, cx, c, {remove_id, "Remove", 401},
                                [id = s.id](SchedulesOverlay&, const auto&, ui::Window&, Cx& cx) {
                                  // The id was copied into the callback because s refers to an
                                  // entry of the shown list, which the root may replace before the
                                  // click comes.
                                  cx.emit(SchedulesEvent{ScheduleRemovePressed{id}});
                                }));
}

// The same dismiss function goes to the panel and to the backdrop, so both ways of closing send
// the root the same event.
ui::AnyElement SchedulesOverlay::render(ui::Window& window, Cx& cx) {
  const ViewColors c = view_colors(theme_or_default(cx.app(), appearance_of(window.appearance())));
  const OverlayLook& look = schedules_look();
  ui::Div panel = modal_overlay_panel(*controls, look, dismiss, Overlay::Schedules,
                                      window::CloseSchedules::kName, focus, c, cx)
                      .child(schedules_items(*this, c, cx));
  return overlay_backdrop(look, std::move(panel), dismiss, c, cx);
}

}  // namespace app
