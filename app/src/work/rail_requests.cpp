/*
 * Builds a folder's record from three independent lookups, and asks the engine for a compaction.
 * Each request runs on a detached thread and posts its message whether or not the engine calls
 * worked, so the receiver gets an answer either way.
 */
#include "app/src/work/rail_requests.h"

#include <fmt/format.h>

#include <cstdio>
#include <thread>

namespace app {

RailInfo read_context_settings(const quelvarine::BlockingClient& client,
                               const std::string& folder) {
  RailInfo info;
  info.folder = folder;
  if (auto config = client.blocking_get_config()) {
    info.compaction = read_compaction_setting(&*config);
  } else {
    std::fputs(fmt::format("cannot read the config: {}\n", config.error().full_text()).c_str(),
               stderr);
    // Null stands for a configuration that could not be read; the reason goes only to standard
    // error, while a failed memory read below puts its text into the record.
    info.compaction = read_compaction_setting(nullptr);
  }
  if (auto memories = client.blocking_list_memories())
    info.memory = read_memory_summary(&*memories);
  else
    info.memory = read_memory_summary(nullptr, memories.error().full_text());
  // Needs only the folder, so it runs even when both engine reads failed.
  info.instructions = find_instruction_file(folder);
  return info;
}

void start_compaction_settings_request(quelvarine::BlockingClient client, std::string folder,
                                       AppMessageSender sender) {
  std::thread([client = std::move(client), folder = std::move(folder), sender = std::move(sender)] {
    send_app_message(sender, message::Rail{read_context_settings(client, folder)});
  }).detach();
}

void start_compact_request(quelvarine::BlockingClient client, std::string session_id,
                           std::string provider_id, std::string model_id, AppMessageSender sender) {
  std::thread([client = std::move(client), session_id = std::move(session_id),
               provider_id = std::move(provider_id), model_id = std::move(model_id),
               sender = std::move(sender)]() mutable {
    // Starts as a success; only a failed call replaces it.
    Outcome outcome;
    // The provider and model ids are moved into the call, but `session_id` is passed unmoved
    // because the message needs it afterwards.
    if (auto done = client.blocking_summarize_session(session_id, std::move(provider_id),
                                                      std::move(model_id));
        !done)
      outcome = std::unexpected(done.error().full_text());
    send_app_message(sender, message::Compacted{std::move(session_id), std::move(outcome)});
  }).detach();
}

}  // namespace app
