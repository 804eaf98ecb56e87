#pragma once
// The worker that tells the engine a session's new permission mode: it posts ModeSet once the
// engine took it, or ModeFailed on a refusal, so the root puts the earlier mode back.
#include "app/src/messages/app_message.h"

#include <string>

namespace app {

void start_permission_mode_request(quelvarine::BlockingClient client, std::string session_id,
                                   quelvarine::blocking::PermissionMode mode,
                                   quelvarine::blocking::PermissionMode previous,
                                   AppMessageSender sender);

}  // namespace app
