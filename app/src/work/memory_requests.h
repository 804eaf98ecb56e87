#pragma once
// The memory panel's two engine requests, each on a worker that posts one message: a search
// (at most 30 hits) and a forget (a dry run names what would go).
#include "app/src/messages/app_message.h"

#include <cstdint>
#include <string>

namespace app {

inline constexpr std::int64_t kMemoryHitLimit = 30;

void start_memory_search_request(quelvarine::BlockingClient client, std::string query,
                                 std::uint64_t generation, AppMessageSender sender);
void start_memory_forget_request(quelvarine::BlockingClient client, std::string text, bool dry_run,
                                 AppMessageSender sender);

}  // namespace app
