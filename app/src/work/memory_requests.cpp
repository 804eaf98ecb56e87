/*
 * Each request runs one blocking client call on a detached thread and posts either a JSON array or
 * the error's full text. The search's generation, and the forget's text and dry-run flag, go back
 * with the answer to show which request it belongs to.
 */
#include "app/src/work/memory_requests.h"

#include <thread>

namespace app {

void start_memory_search_request(quelvarine::BlockingClient client, std::string query,
                                 std::uint64_t generation, AppMessageSender sender) {
  std::thread([client = std::move(client), query = std::move(query), generation,
               sender = std::move(sender)] {
    auto found = client.blocking_search_memory(query, kMemoryHitLimit);
    // An empty error only gives the variable a first value; both branches below replace it.
    Result<json::Value> hits = std::unexpected(std::string());
    if (found) {
      json::Array list;
      for (json::Value& hit : *found) list.push_back(std::move(hit));
      hits = json::Value(std::move(list));
    } else {
      hits = std::unexpected(found.error().full_text());
    }
    send_app_message(sender, message::MemoryHits{generation, std::move(hits)});
  }).detach();
}

void start_memory_forget_request(quelvarine::BlockingClient client, std::string text, bool dry_run,
                                 AppMessageSender sender) {
  std::thread([client = std::move(client), text = std::move(text), dry_run,
               sender = std::move(sender)]() mutable {
    auto answer = client.blocking_forget_memory(text, dry_run);
    Result<json::Value> memories = std::unexpected(std::string());
    if (answer) {
      json::Array texts;
      // A missing list, or one that is no array, gives an empty result and not an error. Items
      // that are not strings are dropped: ["a", 3, "b"] becomes ["a", "b"].
      if (const json::Value* list = answer->find("memories"); list && list->is_array())
        for (const json::Value& item : list->as_array())
          if (item.is_string()) texts.push_back(item);
      memories = json::Value(std::move(texts));
    } else {
      memories = std::unexpected(answer.error().full_text());
    }
    send_app_message(sender, message::MemoryForgot{std::move(text), dry_run, std::move(memories)});
  }).detach();
}

}  // namespace app
