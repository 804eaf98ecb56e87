#include "app/src/work/session_list_request.h"

#include "app/src/model/display.h"

#include <fmt/format.h>

#include <cstdio>
#include <thread>

namespace app {

void start_session_list_request(const quelvarine::BlockingClient& client,
                                std::vector<std::string> folders, AppMessageSender sender) {
  std::thread([client, folders = std::move(folders), sender = std::move(sender)] {
    std::vector<quelvarine::blocking::Session> all;
    for (const auto& folder : folders) {
      auto listed = client.with_directory(folder).blocking_list_sessions();
      if (!listed) {
        std::fputs(
            fmt::format("cannot list the sessions of {}: {}\n", folder, listed.error().full_text())
                .c_str(),
            stderr);
        send_app_message(sender, message::SessionsListed{std::nullopt});
        return;
      }
      all.insert(all.end(), listed->begin(), listed->end());
    }
    send_app_message(sender, message::SessionsListed{unique_by_id(std::move(all))});
  }).detach();
}

}  // namespace app
