/*
 * Starts the loads of attachments and opened files, and applies their answers to the model and the
 * media's state. An attachment takes a numbered place in `media.attaching` before its load starts,
 * and finished loads leave that line only from its head. An opened file replaces the pane's state
 * at once with a loading one, and its answer counts only while the pane still holds the same path.
 * Paths are resolved against the active session's folder, with the project's and the process's
 * folders as fallbacks.
 */
#include "app/src/views/media/media_feature.h"

#include "app/src/media/file_kinds.h"
#include "app/src/model/app_model.h"
#include "app/src/model/composer_text.h"
#include "app/src/model/output_text.h"
#include "app/src/work/media_requests.h"
#include "platform/src/utf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace app {

namespace {

// A loaded attachment goes to the composer of the session it was asked for: the one shown when
// that session is still active (or none was and none is), else that session's parked draft. One
// asked for with no session, after a session has become active, is dropped, as is one for a
// session that is gone.
void place_attachment(AppModel& model, const std::optional<std::string>& asked,
                      Attachment attachment) {
  // Two empty optionals compare equal, so a load asked for with no session lands in the composer
  // while there is still none. One asked for in session A while B is active goes on to A's draft.
  if (asked == model.active_session_id) return add_attachment(model, std::move(attachment));
  if (!asked || model.forgotten_sessions.contains(*asked)) return;
  auto& draft = model.draft_attachments[*asked];
  // A file attached again replaces its earlier copy in the draft and moves to the end.
  std::erase_if(draft, [&](const Attachment& a) { return a.path == attachment.path; });
  draft.push_back(std::move(attachment));
}

}  // namespace

std::string file_base_folder(const AppModel& model) {
  if (model.active_session_id) {
    auto s = std::ranges::find(model.sessions, *model.active_session_id, &SessionEntry::id);
    // A session in its own worktree names the files of that worktree, not the project's copy.
    const std::string* folder = s == model.sessions.end()              ? nullptr
                                : s->worktree && !s->worktree->empty() ? &*s->worktree
                                                                       : &s->directory;
    // A session that is not in the list, or has no folder, falls through to the project.
    if (folder && !folder->empty()) return *folder;
  }
  if (!model.active_project.empty()) return model.active_project;
  // With the error code passed, a working folder that can't be read gives an empty path instead of
  // an exception.
  std::error_code ec;
  return std::filesystem::current_path(ec).string();
}

std::string resolved_file_path(const AppModel& model, std::string_view path) {
  return expand_tilde(file_base_folder(model), path);
}

std::string shown_file_path(std::string_view resolved) {
  const std::string text = platform::utf8_lossy(resolved);
  // A path that is not valid UTF-8 would be shown altered, so it gives an empty string instead.
  if (text != resolved) return {};
  const char* home = std::getenv("HOME");
  if (home && *home && platform::utf8_lossy(home) == home && text.starts_with(home))
    return shown_file_name("~" + text.substr(std::string_view(home).size()));
  return shown_file_name(text);
}

bool is_markdown_path(std::string_view path) {
  // The last dot of the whole path counts: "notes.v2.MD" gives "md" and passes, while
  // "docs.md/readme" gives "md/readme" and does not. A name without a dot, or ending in one, is
  // refused.
  const auto dot = path.rfind('.');
  if (dot == std::string_view::npos || dot + 1 == path.size()) return false;
  std::string ext(path.substr(dot + 1));
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return ext == "md" || ext == "mdx" || ext == "markdown";
}

std::size_t attachment_room(const MediaView& media, const AppModel& model) {
  const std::size_t held = model.composer.attachments.size() + media.attaching.size();
  // The comparison comes first because the sizes are unsigned: a subtraction below zero would wrap
  // to a huge room. With 97 attached and 2 loading, 1 is left.
  return held < kMaxAttachments ? kMaxAttachments - held : 0;
}

std::string attachments_left_out(std::size_t count) {
  return fmt::format("{} left out: a message takes at most {} files",
                     count == 1 ? std::string("1 file was") : fmt::format("{} files were", count),
                     kMaxAttachments);
}

json::Value attach_file(MediaView& media, MediaFrame& f, const std::string& path,
                        std::optional<ReplySlot> reply) {
  if (path.empty()) return error_result("no file to attach");
  if (attachment_room(media, f.model) == 0) return error_result(attachments_left_out(1));
  // The number ties the answer to its place in the line. The place is taken before the load
  // starts, so it already counts against the room for the next file.
  const std::uint64_t order = media.next_attachment++;
  media.attaching.push_back({order, std::nullopt});
  start_attachment_load(path, f.model.active_session_id, order, std::move(reply), f.sender);
  return ok_result();
}

json::Value open_file(MediaView& media, MediaFrame& f, const std::string& path,
                      std::uint32_t line) {
  if (path.empty()) return error_result("no file to open");
  // The path is kept as it was given, not resolved, because the answers are matched against it.
  f.model.file = FilePaneState{path, line, {}};
  const std::string resolved = resolved_file_path(f.model, path);
  const std::string shown = shown_file_path(resolved);
  const FileKind kind = image_kind_from_extension(path);
  FilePaneView& view = media.file;
  view.preview = line < 2 && is_markdown_path(path);
  view.text = file_text::NotLoaded{};
  view.media = kind == FileKind::None ? FileMediaState(file_media::NotMedia{})
                                      : FileMediaState(file_media::Loading{});
  // A fresh handle keeps the last file's scroll offset from carrying over.
  view.source_scroll = ui::ScrollHandle();
  f.model.panes.right = "file";
  if (kind == FileKind::None)
    start_file_preview(path, resolved, shown, f.sender);
  else
    start_file_media(path, resolved, kind, shown, f.sender);
  return ok_result();
}

void apply_attached(MediaView& media, MediaFrame& f, message::Attached& m) {
  // The reply goes out first: it must read the result before that is moved into the line below,
  // and it is owed even when the load has no place left there.
  if (m.reply) (void)m.reply->send(m.attachment ? ok_result() : error_result(m.attachment.error()));
  auto& line = media.attaching;
  auto mine = std::ranges::find(line, m.order, &PendingAttachment::order);
  if (mine == line.end()) return;
  mine->result = std::move(m.attachment);
  mine->session_id = std::move(m.session_id);
  // The finished loads at the head of the line go in, in the order they were asked for.
  while (!line.empty() && line.front().result) {
    // Say loads 4 and 5 are under way and 5 ends first: it waits with its result. When 4 arrives,
    // both go in, 4 before 5. A failed load leaves the line too, so it never holds up those behind
    // it.
    PendingAttachment done = std::move(line.front());
    line.erase(line.begin());
    if (*done.result)
      place_attachment(f.model, done.session_id, std::move(**done.result));
    else
      f.asks.notice = done.result->error();
  }
}

void apply_file_loaded(MediaView& media, MediaFrame& f, message::FileLoaded& m) {
  // The pane may have closed or moved on to another file while the worker read; that answer is
  // dropped.
  if (!f.model.file || f.model.file->path != m.path) return;
  FilePaneView& view = media.file;
  if (!m.preview) {
    view.text = file_text::Error{m.preview.error()};
    return;
  }
  f.model.file->text = std::move(m.preview->text);
  const std::size_t count = m.preview->lines ? m.preview->lines->size() : 0;
  view.text = file_text::Lines{std::move(m.preview->lines)};
  // The line to show gets four lines above it.
  const std::int64_t line = std::max<std::uint32_t>(f.model.file->line, 1);
  const std::int64_t row =
      std::min<std::int64_t>(std::int64_t(count) - 1, std::max<std::int64_t>(0, line - 5));
  view.source_scroll.set_offset(
      {ui::px(0), ui::px(-20.0f * float(std::max<std::int64_t>(row, 0)))});
}

void apply_file_media(MediaView& media, MediaFrame& f, message::FileMedia& m) {
  if (!f.model.file || f.model.file->path != m.path) return;
  FilePaneView& view = media.file;
  if (m.media)
    view.media = file_media::Pages{std::move(*m.media)};
  else
    view.media = file_media::Error{m.media.error()};
}

}  // namespace app
