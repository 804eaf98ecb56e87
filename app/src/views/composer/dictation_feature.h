#pragma once
// Dictation's own work, apart from the window: a recording started and stopped through the two
// workers and their answers applied. Its handlers see the feature's own state and a narrow frame,
// never the root: the root's dictation_commands.cpp hands them both, and takes recognised words
// to the composer or to another session's draft.
#include "app/src/core/window_asks.h"
#include "app/src/dictation/dictation_run.h"
#include "app/src/messages/app_message.h"
#include "app/src/model/dictation_records.h"

#include <optional>
#include <string>

namespace app {

// What the handlers reach beyond the feature: the record the model (and the snapshot) shows, the
// active session, the command that turns a recording into words, and the sender its workers post
// on. They ask in `asks` for a redraw and for the notice to show.
struct DictationFrame {
  DictationState& state;
  const std::optional<std::string>& active_session;
  const std::optional<std::string>& command;
  const AppMessageSender& sender;
  WindowAsks asks;
};

void start_dictation(DictationRun& run, DictationFrame& f, ui::Instant now);
void stop_dictation(DictationRun& run, DictationFrame& f);
// The microphone's answer; a notice says why when it could not start.
void apply_dictation_started(DictationRun& run, DictationFrame& f, message::DictationStarted& m);
// The recording's first notice becomes the dictation's error; true when it did.
bool pick_up_recording_notice(DictationRun& run, DictationFrame& f);

}  // namespace app
