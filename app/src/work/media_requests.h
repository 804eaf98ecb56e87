#pragma once
// The workers of attachments and the file pane: each reads the disk (or runs pdftoppm) on a
// thread of its own and posts one message.
#include "app/src/media/file_kinds.h"
#include "app/src/messages/app_message.h"

#include <optional>
#include <string>

namespace app {

// Loads `path` as an attachment for the session `session_id` (none: no session was active) and
// posts Attached.
void start_attachment_load(std::string path, std::optional<std::string> session_id,
                           std::uint64_t order, std::optional<ReplySlot> reply,
                           AppMessageSender sender);
// Reads and highlights a text file for the pane; posts FileLoaded under `path` (as stored).
void start_file_preview(std::string path, std::string resolved, std::string shown,
                        AppMessageSender sender);
// Loads a picture or draws a PDF's pages; posts FileMedia under `path` (as stored).
void start_file_media(std::string path, std::string resolved, FileKind kind, std::string shown,
                      AppMessageSender sender);

}  // namespace app
