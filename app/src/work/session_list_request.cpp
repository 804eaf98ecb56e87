#include "app/src/work/session_list_request.h"

#include "app/src/work/fetch_missing_sessions.h"

#include <thread>

namespace app {

void start_session_list_request(const quelvarine::BlockingClient& client,
                                std::vector<std::string> folders, std::vector<std::string> wanted,
                                AppMessageSender sender) {
  std::vector<quelvarine::BlockingClient> clients;
  clients.reserve(folders.size());
  for (const auto& folder : folders) clients.push_back(client.with_directory(folder));
  std::thread([clients = std::move(clients), wanted = std::move(wanted),
               sender = std::move(sender)] {
    send_app_message(sender, message::SessionsListed{fetch_missing_sessions(clients, wanted)});
  }).detach();
}

}  // namespace app
