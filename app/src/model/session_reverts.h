#pragma once
// The reverts the sessions carry, by session id: a session without one has no entry.
#include "quelvarine/src/blocking/records/session.h"

#include <optional>
#include <string>
#include <unordered_map>

namespace app {

void set_session_revert(std::unordered_map<std::string, quelvarine::blocking::SessionRevert>& map,
                        const std::string& session_id,
                        std::optional<quelvarine::blocking::SessionRevert> revert);

}  // namespace app
