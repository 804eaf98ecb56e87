#pragma once
// The worker behind the composer's "@" suggestions: it waits for a pause in typing, asks the
// engine's file finder, and posts the paths unless a newer search started meanwhile.
#include "app/src/messages/app_message.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace app {

inline constexpr std::chrono::milliseconds kFileSearchPause{80};
inline constexpr std::uint32_t kFileSearchLimit = 50;

struct FileSearchWork {
  std::string query;
  quelvarine::BlockingClient client;  // bound to the folder searched
  std::shared_ptr<std::atomic<std::uint64_t>> newest;
  std::uint64_t generation = 0;
  AppMessageSender sender;
};

void start_file_search_request(FileSearchWork work);

}  // namespace app
