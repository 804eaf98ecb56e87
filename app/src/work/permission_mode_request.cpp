/*
 * One detached thread makes the call and posts exactly one of two messages, so the receiver hears
 * about each change it asked for.
 */
#include "app/src/work/permission_mode_request.h"

#include <fmt/format.h>

#include <cstdio>
#include <thread>

namespace app {

void start_permission_mode_request(quelvarine::BlockingClient client, std::string session_id,
                                   quelvarine::blocking::PermissionMode mode,
                                   quelvarine::blocking::PermissionMode previous,
                                   AppMessageSender sender) {
  std::thread([client = std::move(client), id = std::move(session_id), mode, previous,
               sender = std::move(sender)] {
    auto set = client.blocking_set_permission_mode(id, mode);
    // The return ends the thread's work, so ModeFailed cannot follow ModeSet.
    if (set) return send_app_message(sender, message::ModeSet{id});
    std::fputs(fmt::format("cannot set the permission mode: {}\n", set.error().full_text()).c_str(),
               stderr);
    // Carries both modes, so the receiver knows which one failed and which one it replaced.
    send_app_message(sender, message::ModeFailed{id, mode, previous});
  }).detach();
}

}  // namespace app
