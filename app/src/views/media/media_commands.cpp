/*
 * Carries the media commands and worker messages from the root to the handlers that do the work. A
 * command starts a load on a worker, and the matching message later brings the answer back to be
 * applied. Both ways pass through `in_media_frame`, which lends the handler the media's state and
 * a frame built for that one call.
 */
#include "app/src/views/media/media_commands.h"

#include "app/src/core/feature_frame.h"
#include "app/src/core/root.h"
#include "app/src/views/media/media_feature.h"
#include "ui/src/ui.h"

namespace app {

namespace {

// Runs one of the media's handlers in the root's frame, then shows the notice it asked for.
template <typename Handler>
decltype(auto) in_media_frame(Root& root, Handler&& handler) {
  MediaFrame frame{root.model, root.sender};
  return run_and_carry_out(root, *root.view.media, frame, std::forward<Handler>(handler));
}

}  // namespace

json::Value run_command(CommandFrame& f, command::AttachFile& c) {
  std::optional<ReplySlot> reply;
  // An empty path is refused at once by `attach_file`, so the reply slot is left in the frame for
  // it.
  if (f.reply && !c.path.empty()) reply = take_reply(f.reply);
  return in_media_frame(f.root, [&](MediaView& media, MediaFrame& frame) {
    return attach_file(media, frame, c.path, std::move(reply));
  });
}

json::Value run_command(CommandFrame& f, command::OpenFile& c) {
  json::Value result = in_media_frame(f.root, [&](MediaView& media, MediaFrame& frame) {
    return open_file(media, frame, c.path, c.line);
  });
  // A refused open has changed nothing in the pane, so it needs no redraw.
  if (result_error(result)) return result;
  f.root.dirty = true;
  f.cx.notify();
  return result;
}

void handle_message(Root& root, message::Attached& m) {
  in_media_frame(root, [&](MediaView& media, MediaFrame& f) { apply_attached(media, f, m); });
}

void handle_message(Root& root, message::FileLoaded& m) {
  in_media_frame(root, [&](MediaView& media, MediaFrame& f) { apply_file_loaded(media, f, m); });
}

void handle_message(Root& root, message::FileMedia& m) {
  in_media_frame(root, [&](MediaView& media, MediaFrame& f) { apply_file_media(media, f, m); });
}

}  // namespace app
