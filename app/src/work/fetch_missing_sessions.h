#pragma once
// The complete session list the views need: every project folder listed at once, each session
// once, and then the wanted sessions no listing returned (a pinned session of a folder no longer
// open, say) fetched one by one by id. Runs on worker threads only.
#include "quelvarine/src/blocking/blocking_client.h"

#include <optional>
#include <string>
#include <vector>

namespace app {

struct SessionListing {
  std::vector<quelvarine::blocking::Session> sessions;
  // Which clients' folders answered their listing, by the clients' order.
  std::vector<bool> listed;
  // The wanted sessions that no client's engine has ("not found" from each).
  std::vector<std::string> gone;
};

// None only when no listing answered (or there was no folder). A failed listing says so on
// standard error and gives nothing; a wanted id no client has is left out without a word.
std::optional<SessionListing> fetch_missing_sessions(
    const std::vector<quelvarine::BlockingClient>& clients, const std::vector<std::string>& wanted);

}  // namespace app
