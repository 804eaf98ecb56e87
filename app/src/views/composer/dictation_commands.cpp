#include "app/src/views/composer/dictation_commands.h"

#include "app/src/core/composer_suggestion_commands.h"
#include "app/src/core/root.h"
#include "app/src/dictation/dictated_words.h"
#include "app/src/dictation/dictation_run.h"
#include "app/src/dictation/recording.h"
#include "app/src/work/dictation_workers.h"
#include "ui/src/ui.h"

namespace app {

namespace {

void show_later(Root& root, std::string text) { root.view.notice_to_show = std::move(text); }

}  // namespace

void start_dictation(Root& root, ui::Instant now) {
  DictationState& state = root.model.dictation;
  if (state.active) return;
  DictationRun& run = *root.dictation;
  ++run.generation;
  run.started = now;
  run.session = root.model.active_session_id;
  state.error.reset();
  state.active = true;
  root.dirty = true;
  start_dictation_start(run.generation, root.sender);
}

void stop_dictation(Root& root) {
  DictationState& state = root.model.dictation;
  if (!state.active) return;
  DictationRun& run = *root.dictation;
  state.active = false;
  run.started.reset();
  std::optional<std::string> session = std::exchange(run.session, std::nullopt);
  std::shared_ptr<DictationRecording> recording = std::exchange(run.recording, nullptr);
  root.dirty = true;
  // The microphone has not answered yet: its late recording is dropped when it comes.
  if (!recording) return;
  if (auto notice = read_locked_text(*recording)) state.error = std::move(notice);
  start_dictation_transcriber(std::move(recording), root.model.dictation_command,
                              std::move(session), root.sender);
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
  DictationRun& run = *root.dictation;
  DictationState& state = root.model.dictation;
  // An older start's recording, or one whose dictation was turned off meanwhile, is dropped
  // here, which stops its microphone.
  if (m.generation != run.generation || !state.active) return;
  if (!m.recording) {
    state.active = false;
    run.started.reset();
    run.session.reset();
    state.error = m.recording.error();
    show_later(root, std::move(m.recording.error()));
    return;
  }
  run.recording = std::move(*m.recording);
}

void handle_message(Root& root, message::DictationText& m) {
  AppModel& model = root.model;
  if (!m.text) {
    model.dictation.error = m.text.error();
    show_later(root, std::move(m.text.error()));
    return;
  }
  if (m.text->empty()) {
    show_later(root, "No speech recognized");
    return;
  }
  const std::optional<std::string>& now = model.active_session_id;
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
  if (root.model.dictation.active && root.dictation->session != root.model.active_session_id)
    stop_dictation(root);
}

bool pick_up_recording_notice(Root& root) {
  DictationState& state = root.model.dictation;
  if (!state.active || state.error || !root.dictation->recording) return false;
  auto notice = read_locked_text(*root.dictation->recording);
  if (!notice) return false;
  state.error = std::move(notice);
  return true;
}

void put_waiting_dictation(Root& root, ui::App& app) {
  auto words = std::exchange(root.dictation->for_composer, std::nullopt);
  if (!words) return;
  AppModel& model = root.model;
  std::size_t at = model.composer.text.size();
  if (root.view.composer.field) {
    const TextField& field = root.view.composer.field->read(app);
    if (field.text == model.composer.text) at = field.head();
  }
  DictatedInsert put = insert_dictated_text(model.composer.text, at, *words);
  if (root.view.composer.field)
    put_dictation_text(*root.view.composer.field, app, put.text, put.cursor);
  model.composer.text = std::move(put.text);
  composer_text_changed(root);
  root.dirty = true;
}

}  // namespace app
