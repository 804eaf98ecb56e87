#pragma once
// Dictation at the root: starting and stopping a recording from the UI thread through the two
// workers, their answers, the ticker's look at the recording's notice, and the recognised words
// put where the person was typing when dictation began.
#include "app/src/core/command_frame.h"
#include "app/src/core/message_frame.h"
#include "ui/src/element.h"
#include "ui/src/executor.h"

namespace ui {
class App;
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

void start_dictation(Root& root, ui::Instant now);
void stop_dictation(Root& root);

json::Value run_command(CommandFrame& f, command::StartDictation& c);
json::Value run_command(CommandFrame& f, command::StopDictation& c);
json::Value run_command(CommandFrame& f, command::ToggleDictation& c);
void handle_message(Root& root, message::DictationStarted& m);
void handle_message(Root& root, message::DictationText& m);

// Inside the root's refresh: a dictation ends when the active session is no longer the one it
// began in.
void stop_dictation_on_session_change(Root& root);
// The one-second ticker: the recording's first notice becomes the dictation's error; true when
// it did.
bool pick_up_recording_notice(Root& root);
// Words waiting for the composer go in at its caret (the field's, when it shows the model's
// text, else the end of that text).
void put_waiting_dictation(Root& root, ui::App& app);

// The row above the composer's text while dictation is on (listening_row.h), made on its first
// frame and handed when the recording began and its notice; its Stop runs StopDictation.
ui::AnyElement render_listening_row(Root& root, ui::Window& window, ui::Context<Root>& cx);

}  // namespace app
