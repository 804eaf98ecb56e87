/*
 * Draws the plan that waits for approval, with a feedback field that outlives single renders. Both
 * answers go out as AnswerPlan with the request's id: 1 approves, 0 keeps planning and carries the
 * trimmed feedback. The field and its event subscription live in the cards state and are tied to
 * one request id, so typed text survives a redraw but does not pass to another plan. Unlike the
 * permission card, this one neither takes the focus nor sets a key context.
 */
#include "app/src/views/cards/plan_card.h"

#include "app/src/core/cards_state.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/text.h"
#include "app/src/views/accessible.h"
#include "app/src/views/cards/card_elements.h"
#include "app/src/views/conversation/panel_markdown.h"
#include "app/src/widgets/scroll_box/scroll_box.h"
#include "app/src/widgets/text_field/field_instances.h"
#include "ui/src/ui.h"

namespace app {

namespace {

// A smaller relative of card_button, 26 px high with 12.5/15 text. Colours, border and click
// handler are again added by the caller.
ui::Div plan_card_button(std::string id, std::string label, const Theme& theme) {
  return ui::div()
      .id(std::move(id))
      .flex()
      .items_center()
      .h(ui::px(26))
      .px(ui::px(10))
      .rounded(ui::px(6))
      .text_size(em15(theme, 12.5f))
      .font_weight(ui::FontWeight::Medium)
      .cursor_pointer()
      .child(ui::text(std::move(label)));
}

// The plan, written as markdown, in the scrolling body; its scroll position is kept by id.
ui::AnyElement plan_body(Root& root, const std::string& text, const ViewColors& c,
                         ui::Window& window, ui::Context<Root>& cx) {
  // The body grows with the plan up to 320 px and scrolls after that, so the feedback field and
  // the buttons stay in view below a long plan.
  ui::Div body = ui::div()
                     .id("plan-card-body")
                     .flex()
                     .flex_col()
                     .max_h(ui::px(320))
                     .overflow_y_scroll()
                     .px(ui::px(12))
                     .py(ui::px(10))
                     .rounded(ui::px(8))
                     .bg(c.background)
                     .border_1()
                     .border_color(c.border_subtle)
                     .child(render_panel_markdown(make_step_frame(root, window, cx), "plan-card",
                                                  text, c.text, true));
  // Takes the same id as the box it wraps; the thumb colour is the muted text at 45% opacity.
  return scroll_box(cx.app(), "plan-card-body", std::move(body), c.muted_text.opacity(0.45f));
}

// Returns the field for request `id`, making it on first use. It runs on each render, so it must
// hand back the existing field while the id is unchanged; a new one would lose what was typed. The
// reference points into the cards state and is valid only until plan_feedback is reset or
// replaced.
const ui::Entity<TextField>& feedback_field(Root& root, const std::string& id, ui::Window& window,
                                            ui::Context<Root>& cx) {
  auto& feedback = root.view.cards->plan_feedback;
  // A plan that went without an answer from this card leaves its field behind: a new plan
  // starts with an empty one that answers it.
  if (feedback && feedback->request_id != id) feedback.reset();
  // Reached with no field either on the first plan or right after the reset above, so one branch
  // serves both cases.
  if (!feedback) {
    auto field = new_plan_feedback_field(cx.app());
    // Submitting the field does the same as "Keep planning". The handler holds the id by value,
    // which is why a field cannot be reused for another request.
    auto events = cx.subscribe_in(
        field, window,
        [id](Root& r, const ui::Entity<TextField>&, const TextFieldEvent& e, ui::Window& w,
             ui::Context<Root>& cx) {
          // Other events of the field, whatever their kind, send no answer.
          if (e.kind != TextFieldEvent::Submitted) return;
          // Text of only spaces trims to an empty string, and the plan is still answered with 0.
          run_root_command(r, command::AnswerPlan{0, std::string(trim_unicode(e.text)), id}, w, cx);
        });
    // Id, field and subscription are stored as one value, so that a reset drops all three together
    // and no old subscription can answer with an old id.
    feedback = PlanFeedback{id, std::move(field), std::move(events)};
  }
  return feedback->field;
}

}  // namespace

// The card needs both the plan's text and the request to answer. If either is missing it returns
// before touching the feedback field, which stays stored until a plan with a different id is
// drawn.
std::optional<ui::AnyElement> render_plan_card(Root& root, ui::Window& window,
                                               ui::Context<Root>& cx) {
  const auto& plan = root.model.pending.plan;
  const auto* request = root.model.pending_plan_request();
  if (!plan || request == nullptr) return std::nullopt;
  const Theme theme = view_theme(window, cx);
  const ViewColors c = view_colors(theme);
  // The id and the text are copied out of the model; the handlers below run after this function
  // has returned and could not use a reference to its locals.
  const std::string id = request->id;
  const std::string text = plan->text;
  // Only opens the side pane; the plan stays pending and can still be answered from the card.
  auto open_pane = [](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
    run_root_command(r, command::ShowSidePane{"plan"}, w, cx);
  };
  // Approving sends an empty feedback string, so text left in the field does not go with it.
  auto approve = [id](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
    run_root_command(r, command::AnswerPlan{1, "", id}, w, cx);
  };
  // Held as an Entity of its own rather than a reference, because keep_planning captures it and
  // may run after the stored feedback has been replaced.
  const ui::Entity<TextField> field = feedback_field(root, id, window, cx);
  // Reads the field when pressed, not when drawn, so it sends the latest text. For example, "  add
  // tests " goes out as "add tests" with answer 0.
  auto keep_planning = [id, field](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
    const std::string feedback(trim_unicode(text_field_text(field, cx.app())));
    run_root_command(r, command::AnswerPlan{0, feedback, id}, w, cx);
  };
  // From top to bottom: title row with "Open in pane", the scrolling plan, the feedback field, and
  // the two answers. Only "Approve plan" is filled, which marks it as the main choice.
  ui::Div card =
      ui::div()
          .id("plan-card")
          .flex()
          .flex_col()
          .overflow_hidden()
          .rounded(ui::px(10))
          .border_1()
          .border_color(c.border_subtle)
          .line_height(ui::relative(1.4f))
          .child(
              ui::div()
                  .flex()
                  .items_center()
                  .gap(ui::px(8))
                  .px(ui::px(14))
                  .pt(ui::px(10))
                  .pb(ui::px(6))
                  .child(ui::div().text_size(ui::px(12)).text_color(c.accent).child(ui::text("◇")))
                  .child(ui::div()
                             .flex_1()
                             .flex_basis(ui::px(0))
                             .text_size(em15(theme, 13))
                             .font_weight(ui::FontWeight::Medium)
                             .child(ui::text("Plan ready for review")))
                  .child(accessible_control(ui::div()
                                                .id("plan-open-pane")
                                                .px(ui::px(6))
                                                .rounded(ui::px(6))
                                                .text_size(em15(theme, 11.5f))
                                                .text_color(c.muted_text)
                                                .cursor_pointer()
                                                .hover([h = c.hover_overlay, t = c.text](auto s) {
                                                  return std::move(s).bg(h).text_color(t);
                                                })
                                                .child(ui::text("Open in pane")),
                                            root, cx, c, {"plan-open-pane", "Open in pane", 400},
                                            open_pane)))
          .child(
              ui::div().px(ui::px(14)).pb(ui::px(10)).child(plan_body(root, text, c, window, cx)))
          .child(ui::div()
                     .px(ui::px(14))
                     .pb(ui::px(10))
                     .child(ui::div()
                                .id("plan-feedback")
                                .h(ui::px(30))
                                .px(ui::rems(0.5f))
                                .flex()
                                .items_center()
                                .rounded(ui::px(6))
                                .border_1()
                                .border_color(c.border_subtle)
                                .text_size(em15(theme, 12.5f))
                                .child(accessible_text_field(
                                           root, cx.app(), c,
                                           {"plan-feedback-field",
                                            "Tell the agent what to change (optional)", 400},
                                           field)
                                           .flex_1()
                                           .min_w(ui::px(0)))))
          .child(ui::div()
                     .flex()
                     .items_center()
                     .justify_end()
                     .gap(ui::px(8))
                     .px(ui::px(14))
                     .pt(ui::px(2))
                     .pb(ui::px(12))
                     .child(accessible_control(
                         plan_card_button("plan-reject", "Keep planning", theme)
                             .border_1()
                             .border_color(c.border)
                             .text_color(c.text)
                             .hover([h = c.hover_overlay](auto s) { return std::move(s).bg(h); }),
                         root, cx, c, {"plan-reject", "Keep planning", 400}, keep_planning))
                     .child(accessible_control(
                         plan_card_button("plan-approve", "Approve plan", theme)
                             .bg(c.text)
                             .text_color(c.background)
                             .hover([](auto s) { return std::move(s).opacity(0.88f); }),
                         root, cx, c, {"plan-approve", "Approve plan", 400}, approve)));
  // Adds the same banner as the permission card, so a waiting plan is announced in the same way.
  return under_input_banner(std::move(card), theme);
}

}  // namespace app
