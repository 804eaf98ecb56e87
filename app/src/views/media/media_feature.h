#pragma once
// Attaching files to the prompt and opening one in the file pane, apart from the window: each
// load runs on a worker and its answer is applied here. The handlers see the media's own state
// and a narrow frame, never the root: media_commands.cpp hands them both.
#include "app/src/core/media_view_state.h"
#include "app/src/core/window_asks.h"
#include "app/src/messages/app_message.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace app {

struct AppModel;

// What the handlers reach beyond the media's state: the model (the composer's attachments, the
// drafts, the open file, the pane shown) and the sender the loads post on. They leave in `asks`
// the notice they ask the window to show.
struct MediaFrame {
  AppModel& model;
  const AppMessageSender& sender;
  WindowAsks asks;
};

// The most files one message carries; past them a file is left out, and the window says how
// many were, so that a drop of thousands of files neither starts a load each nor draws a chip
// each.
inline constexpr std::size_t kMaxAttachments = 100;
// How many more files the composer takes: the attachments it holds and the loads under way
// count against `kMaxAttachments`.
std::size_t attachment_room(const MediaView& media, const AppModel& model);
// The notice for `count` files left out.
std::string attachments_left_out(std::size_t count);

// An attachment load, answered in the order the loads were asked for; refused past
// `kMaxAttachments`.
json::Value attach_file(MediaView& media, MediaFrame& f, const std::string& path,
                        std::optional<ReplySlot> reply);
// The file pane shows the file (its text, or its pictures or pages) once loaded.
json::Value open_file(MediaView& media, MediaFrame& f, const std::string& path, std::uint32_t line);
void apply_attached(MediaView& media, MediaFrame& f, message::Attached& m);
void apply_file_loaded(MediaView& media, MediaFrame& f, message::FileLoaded& m);
void apply_file_media(MediaView& media, MediaFrame& f, message::FileMedia& m);

// The folder a file the agent names is read from: the active session's working folder, else the
// active project's, else the application's own.
std::string file_base_folder(const AppModel& model);
// The stored path resolved against that folder, and as the pane shows it ("~" for HOME).
std::string resolved_file_path(const AppModel& model, std::string_view path);
std::string shown_file_path(std::string_view resolved);
// Markdown by its last extension: md, mdx or markdown.
bool is_markdown_path(std::string_view path);

}  // namespace app
