#include "app/src/work/fetch_missing_sessions.h"

#include "app/src/model/unique_sessions.h"
#include "quelvarine/src/client/session_operations.h"
#include "quelvarine/src/client/status_error.h"
#include "quelvarine/src/gen/api/session.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace app {

namespace {

// The engine answered that it has no such session.
bool not_there(const quelvarine::ClientError& error) {
  const auto* status = error.as<quelvarine::ClientError::Status>();
  return status && status->error && status->error->status == 404;
}

}  // namespace

std::optional<SessionListing> fetch_missing_sessions(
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
  SessionListing out;
  for (const auto& part : listed) out.listed.push_back(part.has_value());
  std::vector<quelvarine::blocking::Session>& all = out.sessions;
  for (auto& part : listed)
    if (part) all.insert(all.end(), part->begin(), part->end());
  all = unique_by_id(std::move(all));
  for (const std::string& id : wanted) {
    if (std::ranges::find(all, id, &quelvarine::blocking::Session::id) != all.end()) continue;
    // Gone only when every folder's engine says it has no such session: a failure says nothing.
    bool gone = true;
    for (const auto& client : clients) {
      auto asked = quelvarine::session_get(client.client(), id);
      if (!asked) {
        gone = gone && not_there(asked.error());
        continue;
      }
      gone = false;
      if (auto session = quelvarine::decode_blocking_session(std::move(asked))) {
        all.push_back(std::move(*session));
        break;
      }
    }
    if (gone) out.gone.push_back(id);
  }
  return out;
}

}  // namespace app
