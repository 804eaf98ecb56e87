/*
 * Connects dictation's handlers to the root. Commands and the microphone's answer run inside a
 * narrow frame built from the root's model, and what a handler asks of the window is carried out
 * afterwards. Recognised words arrive later as a message and go either to the draft of the session
 * they were spoken in or into `for_composer`. From there `put_waiting_dictation` moves them into
 * the composer, where it has the app it needs to read the field's caret.
 */
#include "app/src/views/composer/dictation_commands.h"

#include "app/src/core/composer_suggestion_commands.h"
#include "app/src/core/feature_frame.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/dictation/dictated_words.h"
#include "app/src/dictation/dictation_run.h"
#include "app/src/views/composer/dictation_feature.h"
#include "app/src/views/composer/listening_row.h"
#include "ui/src/ui.h"

namespace app {

namespace {

// The message handlers get neither a window nor a context, so a notice is left in the view to be
// shown later.
void show_later(Root& root, std::string text) { root.view.notice_to_show = std::move(text); }

// Runs one of dictation's handlers in the root's frame, then does what it asked of the window.
template <typename Handler>
decltype(auto) in_dictation_frame(Root& root, Handler&& handler) {
  // The frame refers to the model's own fields, so a handler's change to the state is a change to
  // the model. It must not outlive this call.
  DictationFrame frame{root.model.dictation, root.model.active_session_id,
                       root.model.dictation_command, root.sender};
  return run_and_carry_out(root, *root.dictation, frame, std::forward<Handler>(handler));
}

}  // namespace

void start_dictation(Root& root, ui::Instant now) {
  in_dictation_frame(root,
                     [&](DictationRun& run, DictationFrame& f) { start_dictation(run, f, now); });
}

void stop_dictation(Root& root) {
  in_dictation_frame(root, [](DictationRun& run, DictationFrame& f) { stop_dictation(run, f); });
}

json::Value run_command(CommandFrame& f, command::StartDictation&) {
  start_dictation(f.root, f.cx.app().now());
  f.cx.notify();
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::StopDictation&) {
  stop_dictation(f.root);
  f.cx.notify();
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::ToggleDictation&) {
  if (f.root.model.dictation.active)
    stop_dictation(f.root);
  else
    start_dictation(f.root, f.cx.app().now());
  f.cx.notify();
  return ok_result();
}

void handle_message(Root& root, message::DictationStarted& m) {
  in_dictation_frame(
      root, [&](DictationRun& run, DictationFrame& f) { apply_dictation_started(run, f, m); });
}

void handle_message(Root& root, message::DictationText& m) {
  AppModel& model = root.model;
  if (!m.text) {
    // Copied here first, because the next line moves the string away.
    model.dictation.error = m.text.error();
    show_later(root, std::move(m.text.error()));
    return;
  }
  // The words of a session deleted meanwhile have no draft to go to: its dictation ended as the
  // session stopped being the active one.
  if (m.session && model.forgotten_sessions.contains(*m.session)) return;
  // Tested after the deleted session above, so an empty result for a session that is gone raises
  // no notice.
  if (m.text->empty()) {
    show_later(root, "No speech recognized");
    return;
  }
  const std::optional<std::string>& now = model.active_session_id;
  // That session is not on screen and has no caret to go by, so the words join the end of its
  // draft. `drafts[...]` makes an empty draft if there was none.
  if (m.session && m.session != now) {
    std::string& draft = model.drafts[*m.session];
    draft = insert_dictated_text(draft, draft.size(), *m.text).text;
    return;
  }
  // Begun with no session open: the words go to the composer shown now, whichever session it
  // belongs to, rather than being lost.
  root.dictation->for_composer = std::move(*m.text);
}

void stop_dictation_on_session_change(Root& root) {
  // Both sides are optional. A dictation begun with no session open goes on while none is open,
  // and ends as soon as one becomes active.
  if (root.model.dictation.active && root.dictation->session != root.model.active_session_id)
    stop_dictation(root);
}

bool pick_up_recording_notice(Root& root) {
  return in_dictation_frame(
      root, [](DictationRun& run, DictationFrame& f) { return pick_up_recording_notice(run, f); });
}

void put_waiting_dictation(Root& root, ui::App& app) {
  // Taking the words empties the slot, so a later call cannot insert them twice.
  auto words = std::exchange(root.dictation->for_composer, std::nullopt);
  if (!words) return;
  AppModel& model = root.model;
  std::size_t at = model.composer.text.size();
  if (root.view.composer.field) {
    const TextField& field = root.view.composer.field->read(app);
    // The caret is an offset into the field's text. It fits the model's text when the two are
    // equal; otherwise the end of the model's text, set above, is used.
    if (field.text == model.composer.text) at = field.head();
  }
  DictatedInsert put = insert_dictated_text(model.composer.text, at, *words);
  // The field is handed the text before it is moved into the model. Both then hold the same text,
  // so the next render finds no difference and leaves the caret where this call put it.
  if (root.view.composer.field)
    put_dictation_text(*root.view.composer.field, app, put.text, put.cursor);
  model.composer.text = std::move(put.text);
  composer_text_changed(root);
  root.dirty = true;
}

ui::AnyElement render_listening_row(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  const ui::Entity<ListeningRow>& row = own_view(
      root.view.listening_row, [&] { return ListeningRow{.controls = root.view.a11y}; },
      [](Root& r, const DictationStopPressed&, ui::Window& w, ui::Context<Root>& c) {
        run_root_command(r, command::StopDictation{}, w, c);
      },
      window, cx);
  // The view is kept between frames, so the start time and the notice are handed over again at
  // each render. Without this it would go on showing old ones.
  row.update(cx.app(), [&](ListeningRow& listening, auto&) {
    listening.shown = {root.dictation->started, root.model.dictation.error};
  });
  return ui::AnyElement(row);
}

}  // namespace app
