#pragma once
// The update workers: each runs on a thread of its own and talks back only through the message
// channel, every answer stamped with the generation it started under.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/src/messages/app_message.h"

namespace app {

// Fetches and proves the feed at `url`; answers one UpdateChecked.
void start_update_check(const AppMessageSender& sender, std::string url,
                        std::vector<std::string> keys, std::uint64_t generation, bool quiet);
// Downloads the package into `folder` and plans its installation; answers progress (on each
// whole per cent), then UpdateDownloaded or UpdateFailed.
void start_update_install(const AppMessageSender& sender, std::filesystem::path folder,
                          FeedPackage package, InstallKind kind, std::string version,
                          std::uint64_t generation);
// The start-up housekeeping of the download folder; answers only an installation that failed.
void start_update_housekeeping(const AppMessageSender& sender);

}  // namespace app
