#pragma once
// Opening a typed or chosen folder as a project, off the UI thread.
#include "app/src/messages/app_message.h"

#include <filesystem>
#include <string>

namespace app {

// Posts ProjectOpened with the folder ("~/" expanded, relative to `base`) or why it cannot be;
// `from_terminal` goes back with it unchanged.
void start_open_project_worker(std::string typed, std::filesystem::path base, ReplySlot reply,
                               AppMessageSender sender, bool from_terminal = false);

}  // namespace app
