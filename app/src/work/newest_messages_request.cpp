#include "app/src/work/newest_messages_request.h"

#include "app/src/work/transcript_loader.h"
#include "app/src/work/worker_pool.h"

#include <memory>

namespace app {

void start_newest_messages_request(const quelvarine::BlockingClient& client, std::string session_id,
                                   std::size_t limit, NewestMessagesRead then,
                                   AppMessageSender sender) {
  run_on_worker([client, id = std::move(session_id), limit, then = std::move(then),
                 sender = std::move(sender)]() mutable {
    // Read here, so that the UI thread only merges the records.
    auto read = std::make_shared<std::optional<ReadMessages>>();
    if (auto messages =
            read_engine_messages(client, id, limit, "cannot load the session's newest messages"))
      read->emplace(std::move(messages->read));
    // The task message runs its step on the UI thread.
    send_app_message(sender, message::BrowserTask{[then = std::move(then), read](Root& root) {
                       then(root, std::move(*read));
                     }});
  });
}

}  // namespace app
