#pragma once
// The session rail's engine calls off the UI thread: the folder's record (auto-compaction,
// memory, instruction file) and a compaction.
#include "app/src/messages/app_message.h"
#include "app/src/model/rail_context.h"
#include "quelvarine/src/blocking/blocking_client.h"

#include <string>

namespace app {

// Reads the configuration and the memory overview through `client` and looks in the folder for
// its instruction file; a failure of either read is part of the record, never a missing record.
RailInfo read_context_settings(const quelvarine::BlockingClient& client, const std::string& folder);
// Posts Rail with the folder's record.
void start_compaction_settings_request(quelvarine::BlockingClient client, std::string folder,
                                       AppMessageSender sender);
// Asks the engine to summarise the session with the model and posts Compacted.
void start_compact_request(quelvarine::BlockingClient client, std::string session_id,
                           std::string provider_id, std::string model_id, AppMessageSender sender);

}  // namespace app
