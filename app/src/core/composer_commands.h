#pragma once
// The composer's commands: its text, focus and attachments, sending, stopping, retrying, the
// queued messages sent at once.
#include "app/src/core/command_frame.h"

#include <cstddef>
#include <string>

namespace app {

json::Value run_command(CommandFrame& f, command::SetComposerText& c);
json::Value run_command(CommandFrame& f, command::FocusComposer& c);
json::Value run_command(CommandFrame& f, command::RemoveAttachment& c);
json::Value run_command(CommandFrame& f, command::SendComposer& c);
json::Value run_command(CommandFrame& f, command::Stop& c);
json::Value run_command(CommandFrame& f, command::Retry& c);
json::Value run_command(CommandFrame& f, command::SendQueuedNow& c);
json::Value run_command(CommandFrame& f, command::CopyText& c);

// Puts a copy of the text on the system clipboard; the model keeps it unless it is a secret
// (a token). Returns the text's length in bytes.
std::size_t copy_to_clipboard(Root& root, const std::string& text, ui::Window& window,
                              bool secret = false);

}  // namespace app
