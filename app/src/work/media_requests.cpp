/*
 * Each function starts a detached thread that does one blocking load and posts the result through
 * the sender. The two file loads read the resolved path but answer under the path they were given.
 */
#include "app/src/work/media_requests.h"

#include "app/src/media/attachments.h"
#include "app/src/media/file_media.h"

#include <thread>

namespace app {

void start_attachment_load(std::string path, std::optional<std::string> session_id,
                           std::uint64_t order, std::optional<ReplySlot> reply,
                           AppMessageSender sender) {
  std::thread([path = std::move(path), session_id = std::move(session_id), order,
               reply = std::move(reply), sender = std::move(sender)] {
    // The lambda is not mutable, so its captures are const and the session id and reply are copied
    // into the message.
    send_app_message(sender, message::Attached{order, session_id, reply, load_attachment(path)});
  }).detach();
}

void start_file_preview(std::string path, std::string resolved, std::string shown,
                        AppMessageSender sender) {
  // Captured by value, since the parameters are gone once this function returns.
  std::thread([=, sender = std::move(sender)] {
    send_app_message(sender, message::FileLoaded{path, load_file_preview(resolved, shown)});
  }).detach();
}

void start_file_media(std::string path, std::string resolved, FileKind kind, std::string shown,
                      AppMessageSender sender) {
  std::thread([=, sender = std::move(sender)] {
    send_app_message(sender, message::FileMedia{path, load_file_media(resolved, kind, shown)});
  }).detach();
}

}  // namespace app
