/*
 * Lists the sessions of several folders on one detached thread, with a client bound to each
 * folder, and posts the merged result.
 */
#include "app/src/work/session_list_request.h"

#include "app/src/work/fetch_missing_sessions.h"

#include <thread>

namespace app {

void start_session_list_request(const quelvarine::BlockingClient& client,
                                std::vector<std::string> folders, std::vector<std::string> wanted,
                                AppMessageSender sender) {
  // Bound here, before the thread starts: `client` is a reference that may be gone once this
  // function returns.
  std::vector<quelvarine::BlockingClient> clients;
  clients.reserve(folders.size());
  for (const auto& folder : folders) clients.push_back(client.with_directory(folder));
  std::thread([clients = std::move(clients), folders = std::move(folders),
               wanted = std::move(wanted), sender = std::move(sender)] {
    auto listing = fetch_missing_sessions(clients, wanted);
    if (!listing) return send_app_message(sender, message::SessionsListed{});
    message::SessionsListed listed{std::move(listing->sessions), {}, std::move(listing->gone)};
    // `listing->listed` runs parallel to the folders: {true, false} for folders a and b reports
    // only a.
    for (std::size_t i = 0; i < folders.size() && i < listing->listed.size(); ++i)
      if (listing->listed[i]) listed.folders.push_back(folders[i]);
    send_app_message(sender, std::move(listed));
  }).detach();
}

}  // namespace app
