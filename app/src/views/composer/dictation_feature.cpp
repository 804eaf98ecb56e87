#include "app/src/views/composer/dictation_feature.h"

#include "app/src/dictation/recording.h"
#include "app/src/work/dictation_workers.h"

namespace app {

void start_dictation(DictationRun& run, DictationFrame& f, ui::Instant now) {
  if (f.state.active) return;
  ++run.generation;
  run.started = now;
  run.session = f.active_session;
  f.state.error.reset();
  f.state.active = true;
  f.asks.redraw = true;
  start_dictation_start(run.generation, f.sender);
}

void stop_dictation(DictationRun& run, DictationFrame& f) {
  if (!f.state.active) return;
  f.state.active = false;
  run.started.reset();
  std::optional<std::string> session = std::exchange(run.session, std::nullopt);
  std::shared_ptr<DictationRecording> recording = std::exchange(run.recording, nullptr);
  f.asks.redraw = true;
  // The microphone has not answered yet: its late recording is dropped when it comes.
  if (!recording) return;
  if (auto notice = read_locked_text(*recording)) f.state.error = std::move(notice);
  start_dictation_transcriber(std::move(recording), f.command, std::move(session), f.sender);
}

void apply_dictation_started(DictationRun& run, DictationFrame& f, message::DictationStarted& m) {
  // An older start's recording, or one whose dictation was turned off meanwhile, is dropped
  // here, which stops its microphone.
  if (m.generation != run.generation || !f.state.active) return;
  if (!m.recording) {
    f.state.active = false;
    run.started.reset();
    run.session.reset();
    f.state.error = m.recording.error();
    f.asks.notice = std::move(m.recording.error());
    return;
  }
  run.recording = std::move(*m.recording);
}

bool pick_up_recording_notice(DictationRun& run, DictationFrame& f) {
  if (!f.state.active || f.state.error || !run.recording) return false;
  auto notice = read_locked_text(*run.recording);
  if (!notice) return false;
  f.state.error = std::move(notice);
  return true;
}

}  // namespace app
