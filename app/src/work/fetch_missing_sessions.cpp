#include "app/src/work/fetch_missing_sessions.h"

#include "app/src/model/unique_sessions.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace app {

std::optional<std::vector<quelvarine::blocking::Session>> fetch_missing_sessions(
    const std::vector<quelvarine::BlockingClient>& clients,
    const std::vector<std::string>& wanted) {
  // One listing per folder, all at once: the wait is the slowest folder's, not their sum.
  std::vector<std::optional<std::vector<quelvarine::blocking::Session>>> listed(clients.size());
  {
    std::vector<std::jthread> workers;
    workers.reserve(clients.size());
    for (std::size_t i = 0; i < clients.size(); ++i)
      workers.emplace_back([&, i] {
        auto sessions = clients[i].blocking_list_sessions();
        if (!sessions) {
          std::fputs(
              fmt::format("listing sessions failed: {}\n", sessions.error().full_text()).c_str(),
              stderr);
          return;
        }
        listed[i] = std::move(*sessions);
      });
  }
  // A folder without sessions answers an empty list, which is a list: only when no folder
  // answered at all is there nothing to go by.
  if (std::ranges::none_of(listed, [](const auto& part) { return part.has_value(); }))
    return std::nullopt;
  std::vector<quelvarine::blocking::Session> all;
  for (auto& part : listed)
    if (part) all.insert(all.end(), part->begin(), part->end());
  all = unique_by_id(std::move(all));
  for (const std::string& id : wanted) {
    if (std::ranges::find(all, id, &quelvarine::blocking::Session::id) != all.end()) continue;
    for (const auto& client : clients)
      if (auto session = client.blocking_get_session(id)) {
        all.push_back(std::move(*session));
        break;
      }
  }
  return all;
}

}  // namespace app
