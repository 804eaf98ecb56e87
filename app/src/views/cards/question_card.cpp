/*
 * Draws the card for the waiting question, keeps what the person has chosen and typed, and turns
 * that into the answers to send. Each render drops stale answer sheets, makes one for the waiting
 * request if it has none, and builds the rows from it. Clicks on options and typing in the text
 * fields change the sheet and ask for another render. Submitting collects the answers afresh, with
 * the same function that decides whether Submit looks ready.
 */
#include "app/src/views/cards/question_card.h"

#include "app/src/core/cards_state.h"
#include "app/src/core/notices.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/choices.h"
#include "app/src/model/text.h"
#include "app/src/views/accessible.h"
#include "app/src/views/cards/card_actions.h"
#include "app/src/views/cards/card_elements.h"
#include "app/src/views/cards/card_focus.h"
#include "app/src/views/composer/composer_field.h"
#include "app/src/widgets/a11y/a11y_registry.h"
#include "app/src/widgets/text_field/field_instances.h"
#include "ui/src/ui.h"

#include <algorithm>
#include <unordered_set>

namespace app {

namespace {

namespace b = quelvarine::blocking;

constexpr std::size_t kHeaderChars = 24;

// The first `n` characters (Unicode scalar values) of a UTF-8 text.
std::string first_chars(const std::string& text, std::size_t n) {
  // `i` counts bytes and `count` characters. Each round takes one lead byte and then its
  // continuation bytes, those of the form 10xxxxxx, so the cut never splits a character. With "éa"
  // and n = 1, `i` goes to 1, then to 2 past the second byte of é, and "é" comes back.
  std::size_t i = 0;
  for (std::size_t count = 0; i < text.size() && count < n; ++count) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return text.substr(0, i);
}

// The element id, and control id, of a question's option.
std::string option_control(std::size_t question, std::size_t option) {
  // Both numbers count from 0: the third option of the first question is "question-0-option-2".
  // The rows and leave_other_field both take the id from here, so the focus finds its row.
  return "question-" + std::to_string(question) + "-option-" + std::to_string(option);
}

// Escape leaves the field for the question's options, the chosen one or else the first, with the
// ring around it: the person sees where the keys went, and Tab, Space and Enter go on from there.
// A question without options hands them to the composer.
void leave_other_field(Root& root, const std::string& request_id, std::size_t question,
                       ui::Window& window, ui::Context<Root>& cx) {
  const auto& pending = root.model.pending.question;
  const auto& sheets = root.view.cards->answer_sheets;
  // The request may have been answered or replaced since the field was made, so nothing happens
  // unless it is still the waiting one and has a sheet.
  const auto sheet = sheets.find(request_id);
  if (!pending || pending->id != request_id || sheet == sheets.end() ||
      question >= pending->questions.size())
    return;
  const auto& options = pending->questions[question].options;
  if (options.empty()) return focus_composer_field(root, window);
  const std::vector<std::string>& chosen = sheet->second.selections[question];
  // The search follows the order the options are shown in, not the order within `chosen`. With
  // options A, B, C and `chosen` holding C, B, the id ends in option-1; with nothing chosen it
  // ends in option-0.
  const auto at = std::ranges::find_if(options, [&](const auto& option) {
    return std::ranges::find(chosen, option.label) != chosen.end();
  });
  const std::string option =
      option_control(question, at == options.end() ? 0 : std::size_t(at - options.begin()));
  *root.view.a11y->focus_ring_visible = true;
  root.view.pending_focus = option;
  root.model.focus.id = option;
  cx.notify();
}

// Handles the events of one question's "Other…" field. The sheet is looked up by request id on
// each event because upkeep_sheets may have erased it in the meantime.
void on_other_field(Root& root, const std::string& request_id, std::size_t question, bool multiple,
                    const TextFieldEvent& event, ui::Window& window, ui::Context<Root>& cx) {
  auto& sheets = root.view.cards->answer_sheets;
  const auto it = sheets.find(request_id);
  if (it == sheets.end()) return;
  switch (event.kind) {
    case TextFieldEvent::Changed:
      // A single-choice question has one answer, so typing takes the place of the chosen option.
      // Blank text leaves the choice alone, so emptying the field does not undo a click. With
      // multiple choice the text is added to the chosen labels.
      if (!multiple && !trim_unicode(event.text).empty() && question < it->second.selections.size())
        it->second.selections[question].clear();
      cx.notify();
      break;
    // This submits the whole card, not just this question, so it can end in the notice that
    // answers are lacking.
    case TextFieldEvent::Submitted: submit_question_answers(root, window, cx); break;
    case TextFieldEvent::Cancelled:
      leave_other_field(root, request_id, question, window, cx);
      break;
    case TextFieldEvent::PasteFailed:
      show_error_notice(root, "Could not paste: " + event.text, cx, kFailureNoticeTime);
      break;
  }
}

// Drops the sheets of requests no longer waiting anywhere and makes the waiting one's.
AnswerSheet& upkeep_sheets(Root& root, const b::QuestionRequest& request, ui::Window& window,
                           ui::Context<Root>& cx) {
  // The requests of every session count, not just the one on show, so half-given answers last
  // while another session is in view.
  std::unordered_set<std::string> waiting;
  for (const auto& [session, list] : root.model.question_requests)
    for (const auto& r : list) waiting.insert(r.id);
  auto& sheets = root.view.cards->answer_sheets;
  std::erase_if(sheets, [&](const auto& entry) { return !waiting.contains(entry.first); });
  // This runs on each render while a question waits. An existing sheet is returned untouched,
  // which keeps its choices and typed text; only a newly made one is filled below.
  auto [it, made] = sheets.try_emplace(request.id);
  if (!made) return it->second;
  AnswerSheet& sheet = it->second;
  // One empty list per question makes `selections[q]` valid before anything is chosen.
  sheet.selections.resize(request.questions.size());
  for (std::size_t q = 0; q < request.questions.size(); ++q) {
    auto field = new_question_other_field(cx.app(), q);
    // The handler holds the id, the index and the `multiple` flag by value, since the request may
    // be gone when an event comes. The subscription lives in the sheet beside the field it listens
    // to.
    sheet.subscriptions.push_back(cx.subscribe_in(
        field, window,
        [id = request.id, q, multiple = request.questions[q].multiple](
            Root& r, const ui::Entity<TextField>&, const TextFieldEvent& e, ui::Window& w,
            ui::Context<Root>& cx) { on_other_field(r, id, q, multiple, e, w, cx); }));
    // Pushing in question order makes `other_fields[q]` the field of question `q`, which
    // question_rows and other_texts rely on.
    sheet.other_fields.push_back(std::move(field));
  }
  return sheet;
}

// The trimmed-later texts of the sheet's "Other…" fields, one per question.
std::vector<std::string> other_texts(const AnswerSheet& sheet, const ui::App& app) {
  std::vector<std::string> texts;
  for (const auto& field : sheet.other_fields) texts.push_back(text_field_text(field, app));
  return texts;
}

// Applies a click on an option to the sheet and decides where the keys go next. A click for a
// request whose sheet is gone does nothing.
void choose_question_option(Root& root, const std::string& request_id, std::size_t question,
                            const std::string& label, bool multiple, ui::Window& window,
                            ui::Context<Root>& cx) {
  auto& sheets = root.view.cards->answer_sheets;
  const auto it = sheets.find(request_id);
  if (it == sheets.end() || question >= it->second.selections.size()) return;
  toggle_choice(it->second.selections[question], label, multiple);
  // The counterpart of the clearing in on_other_field: a single-choice question holds either an
  // option or a typed text. Left in place, the old text would win over the new choice in
  // collect_question_answers.
  if (!multiple && question < it->second.other_fields.size())
    clear_text_field(it->second.other_fields[question], cx.app());
  // The card takes the keys, so Enter submits; an option the keyboard moved to keeps them, and
  // Tab goes on from there.
  if (!keyboard_focus(root) || !window.contains_focused(root.view.cards->question_focus.id()))
    root.view.cards->question_focus.focus(window);
  cx.notify();
}

// Draws the mark before an option: a rounded square for multiple choice, a circle for single
// choice. It is placed absolutely, so the row must be `relative` and leave room for it: 14 px of
// inset, 18 px of mark and 12 px of gap make the row's left padding of 44.
ui::AnyElement indicator(bool chosen, bool multiple, const ViewColors& c) {
  const ui::Rgba white{1, 1, 1, 1};
  return ui::div()
      .absolute()
      .top(ui::px(10))
      .left(ui::px(14))
      .mt(ui::px(1))
      .w(ui::px(18))
      .h(ui::px(18))
      .flex()
      .flex_shrink_0()
      .items_center()
      .justify_center()
      .when(multiple, [](ui::Div d) { return std::move(d).rounded(ui::px(5)); })
      .when(!multiple, [](ui::Div d) { return std::move(d).rounded_full(); })
      .when(!chosen, [&](ui::Div d) { return std::move(d).border_1().border_color(c.border); })
      .when(chosen && multiple,
            [&](ui::Div d) {
              return std::move(d)
                  .bg(c.accent)
                  .text_size(ui::px(11))
                  .text_color(white)
                  .child(ui::text("✓"));
            })
      .when(chosen && !multiple, [&](ui::Div d) {
        return std::move(d).bg(c.accent).child(
            ui::div().w(ui::px(7)).h(ui::px(7)).rounded_full().bg(white));
      });
}

// Builds one flat list: per question a heading, a row for each option and the row with the text
// field. `sheet` must be the one upkeep_sheets made for this request, because `selections[q]` and
// `other_fields[q]` are read without a bounds check.
std::vector<ui::AnyElement> question_rows(Root& root, const b::QuestionRequest& request,
                                          const AnswerSheet& sheet, const Theme& theme,
                                          const ViewColors& c, ui::Context<Root>& cx) {
  std::vector<ui::AnyElement> rows;
  for (std::size_t q = 0; q < request.questions.size(); ++q) {
    const b::QuestionInfo& info = request.questions[q];
    rows.push_back(ui::div()
                       .py(ui::px(10))
                       .px(ui::px(14))
                       .bg(c.surface_subtle)
                       .when(q > 0,
                             [&](ui::Div d) {
                               return std::move(d).border_t_1().border_color(c.border_subtle);
                             })
                       .when(!info.header.empty(),
                             [&](ui::Div d) {
                               return std::move(d).child(
                                   ui::div()
                                       .text_size(em15(theme, 12))
                                       .text_color(c.muted_text)
                                       .child(ui::text(first_chars(info.header, kHeaderChars))));
                             })
                       .child(ui::div()
                                  .text_size(em15(theme, 14))
                                  .text_color(c.text)
                                  .child(ui::text(info.question))));
    const auto& chosen = sheet.selections[q];
    for (std::size_t i = 0; i < info.options.size(); ++i) {
      const b::QuestionOption& option = info.options[i];
      // A choice is kept as the option's label, not its index, so labels within a question have to
      // differ for one row to light up alone.
      const bool on = std::find(chosen.begin(), chosen.end(), option.label) != chosen.end();
      // The click comes after this function has returned, so it holds copies and no references to
      // the request.
      auto click = [id = request.id, q, label = option.label, multiple = info.multiple](
                       Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
        choose_question_option(r, id, q, label, multiple, w, cx);
      };
      const std::string option_id = option_control(q, i);
      rows.push_back(accessible_control(
          ui::div()
              .id(option_id)
              .relative()
              .py(ui::px(10))
              .pr(ui::px(14))
              .pl(ui::px(44))
              .border_t_1()
              .border_color(c.border_subtle)
              .cursor_pointer()
              .hover([h = c.hover_overlay](auto s) { return std::move(s).bg(h); })
              .child(indicator(on, info.multiple, c))
              .child(ui::div().text_size(em15(theme, 14)).child(ui::text(option.label)))
              .when(!option.description.empty(),
                    [&](ui::Div d) {
                      return std::move(d).child(ui::div()
                                                    .pt(ui::px(3))
                                                    .text_size(em15(theme, 13))
                                                    .text_color(c.muted_text)
                                                    .child(ui::text(option.description)));
                    }),
          root, cx, c, {option_id, option.label, 400}, click));
    }
    // A question without options has this row too and is then answered by typing alone.
    rows.push_back(
        ui::div()
            .id("question-" + std::to_string(q) + "-other")
            .flex()
            .items_center()
            .gap(ui::px(12))
            .py(ui::px(8))
            .px(ui::px(14))
            .border_t_1()
            .border_color(c.border_subtle)
            .child(ui::div()
                       .w(ui::px(18))
                       .h(ui::px(18))
                       .flex_shrink_0()
                       .rounded_full()
                       .border_1()
                       .border_color(c.border))
            .child(ui::div()
                       .flex_1()
                       .flex_basis(ui::px(0))
                       .min_w(ui::px(0))
                       .text_size(em15(theme, 14))
                       .child(accessible_text_field(
                           root, cx.app(), c,
                           {"question-" + std::to_string(q) + "-other-field", "Other…", 400},
                           sheet.other_fields[q]))));
  }
  return rows;
}

}  // namespace

// Merges choices and typed texts without changing the sheet. A typed text replaces the choice of a
// single-choice question and goes last in a multiple-choice one: with A chosen and " B " typed,
// the list is {B} or {A, B}. Vectors shorter than the questions count as no answer. A request with
// no questions gives an empty list, not none.
std::optional<std::vector<std::vector<std::string>>> collect_question_answers(
    const b::QuestionRequest& request, const std::vector<std::vector<std::string>>& selections,
    const std::vector<std::string>& others) {
  std::vector<std::vector<std::string>> answers;
  for (std::size_t q = 0; q < request.questions.size(); ++q) {
    std::vector<std::string> list =
        q < selections.size() ? selections[q] : std::vector<std::string>{};
    const std::string_view other = q < others.size() ? trim_unicode(others[q]) : std::string_view{};
    if (!other.empty()) {
      if (!request.questions[q].multiple) list.clear();
      list.emplace_back(other);
    }
    if (list.empty()) return std::nullopt;
    answers.push_back(std::move(list));
  }
  return answers;
}

void submit_question_answers(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  const auto& pending = root.model.pending.question;
  if (!pending) return;
  const auto& sheets = root.view.cards->answer_sheets;
  const auto it = sheets.find(pending->id);
  std::optional<std::vector<std::vector<std::string>>> answers;
  // A missing sheet leaves `answers` unset and ends in the same notice as an unanswered question.
  if (it != sheets.end())
    answers = collect_question_answers(*pending, it->second.selections,
                                       other_texts(it->second, cx.app()));
  if (!answers) return show_notice(root, "Answer every question first", cx);
  run_root_command(root, command::AnswerQuestion{std::move(*answers), pending->id}, window, cx);
}

std::optional<ui::AnyElement> render_question_card(Root& root, ui::Window& window,
                                                   ui::Context<Root>& cx) {
  CardsState& cards = *root.view.cards;
  const auto& pending = root.model.pending.question;
  if (!pending) {
    release_card_focus(root, cards.shown_question_id, cards.question_focus, window);
    return std::nullopt;
  }
  // A copy, because the calls below are handed the whole root while the request is still being
  // read.
  const b::QuestionRequest request = *pending;
  const AnswerSheet& sheet = upkeep_sheets(root, request, window, cx);
  take_card_focus(root, request.id, cards.shown_question_id, cards.question_focus, window, true);
  const Theme theme = view_theme(window, cx);
  const ViewColors c = view_colors(theme);
  // This only dims Submit. The button can still be pressed, and the press then brings the notice.
  const bool complete =
      collect_question_answers(request, sheet.selections, other_texts(sheet, cx.app())).has_value();
  auto submit = [](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
    submit_question_answers(r, w, cx);
  };
  // Skip holds the id of the request it was drawn for, so a late press is refused instead of
  // rejecting the question that took its place. Submit looks up the waiting request when it runs.
  auto skip = [id = request.id](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
    run_root_command(r, command::RejectQuestion{id}, w, cx);
  };
  ui::AnyElement footer =
      ui::div()
          .flex()
          .items_center()
          .justify_end()
          .gap(ui::px(8))
          .pt(ui::px(4))
          .pr(ui::px(14))
          .pb(ui::px(12))
          .pl(ui::px(14))
          .child(accessible_control(card_button("question-dismiss", "Skip", theme)
                                        .bg(c.hover_overlay)
                                        .text_color(c.text)
                                        .hover([](auto s) { return std::move(s).opacity(0.85f); }),
                                    root, cx, c, {"question-dismiss", "Skip", 400}, skip))
          .child(accessible_control(card_button("question-submit", "Submit", theme)
                                        .bg(c.text)
                                        .text_color(c.background)
                                        .opacity(complete ? 1.0f : 0.45f)
                                        .hover([](auto s) { return std::move(s).opacity(0.88f); }),
                                    root, cx, c, {"question-submit", "Submit", 400}, submit));
  // The key actions and the buttons share the same two handlers. The tracked focus handle is the
  // one choose_question_option focuses, which puts the keys inside this context after a click.
  ui::Div card = ui::div()
                     .id("question-card")
                     .track_focus(cards.question_focus)
                     .key_context("QuestionCard")
                     .on_action<question::SubmitQuestion>(cx.listener(submit))
                     .on_action<question::DismissQuestion>(cx.listener(skip))
                     .flex()
                     .flex_col()
                     .w(ui::px(480))
                     .max_w(ui::relative(1))
                     .flex_none()
                     .overflow_hidden()
                     .rounded(ui::px(10))
                     .border_1()
                     .border_color(c.border_subtle)
                     .line_height(ui::relative(1.4f))
                     .children(question_rows(root, request, sheet, theme, c, cx))
                     .child(std::move(footer));
  return ui::div()
      .flex()
      .flex_col()
      .gap(ui::px(10))
      .child(ui::div().flex().child(needs_input_banner(theme)))
      .child(std::move(card));
}

}  // namespace app
