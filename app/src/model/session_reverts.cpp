/*
 * Stores a session's revert in the map or, when given none, erases its entry, so presence alone
 * tells whether one exists.
 */
#include "app/src/model/session_reverts.h"

#include <utility>

namespace app {

void set_session_revert(std::unordered_map<std::string, quelvarine::blocking::SessionRevert>& map,
                        const std::string& session_id,
                        std::optional<quelvarine::blocking::SessionRevert> revert) {
  if (revert)
    map.insert_or_assign(session_id, std::move(*revert));
  else
    map.erase(session_id);
}

}  // namespace app
