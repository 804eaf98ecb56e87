#pragma once
// Attaching a file to the prompt and opening a file in the file pane, with the messages their
// workers post back.
#include "app/src/core/command_frame.h"
#include "app/src/core/message_frame.h"
#include "app/src/model/app_model.h"

#include <string>
#include <string_view>

namespace app {

json::Value run_command(CommandFrame& f, command::AttachFile& c);
json::Value run_command(CommandFrame& f, command::OpenFile& c);

void handle_message(Root& root, message::Attached& m);
void handle_message(Root& root, message::FileLoaded& m);
void handle_message(Root& root, message::FileMedia& m);

// The folder a file the agent names is read from: the active session's working folder, else the
// active project's, else the application's own.
std::string file_base_folder(const AppModel& model);
// The stored path resolved against that folder, and as the pane shows it ("~" for HOME).
std::string resolved_file_path(const AppModel& model, std::string_view path);
std::string shown_file_path(std::string_view resolved);
// Markdown by its last extension: md, mdx or markdown.
bool is_markdown_path(std::string_view path);

}  // namespace app
