/*
 * Runs a session search through the blocking client, turns what it finds into hits with snippets,
 * and posts the outcome from a detached thread. The caller shares the counter of the newest
 * generation, and a search that no longer matches it gives up between hits. Results carry their
 * generation back with them.
 */
#include "app/src/work/history_search_request.h"

#include "app/src/model/history_search.h"
#include "app/src/model/text.h"
#include "app/src/model/transcript_parts.h"

#include <thread>

namespace app {

namespace {

// Messages are loaded for this many hits; the others show their title.
constexpr std::size_t kSnippetLoads = 10;

std::string snippet_from_messages(const quelvarine::BlockingClient& client,
                                  const quelvarine::blocking::Session& session,
                                  const std::string& query) {
  // A failed load costs only the snippet: the title stands in, as it does when no text part yields
  // one.
  auto loaded = client.blocking_session_messages(session.id);
  if (!loaded) return session.title;
  for (const TranscriptMessage& message : append_transcript_messages(*loaded))
    for (const auto& part : message.parts)
      if (const auto* text = std::get_if<TextPart>(&part))
        if (auto snippet = history_snippet(text->text, query)) return std::move(*snippet);
  return session.title;
}

}  // namespace

message::HistoryOutcome search_history_on_server(const quelvarine::BlockingClient& client,
                                                 const std::string& query, std::uint64_t generation,
                                                 const std::atomic<std::uint64_t>& newest) {
  const std::string q(trim_unicode(query));
  auto found = client.blocking_search_sessions(q, kHistoryHitLimit);
  if (!found) return found.error().to_string();
  std::vector<HistoryHit> hits;
  for (std::size_t n = 0; n < found->size(); ++n) {
    // Checked ahead of the snippet, which may block on a request. A change during the last hit's
    // load is not seen here.
    if (newest.load() != generation) return message::HistorySuperseded{};
    const auto& session = (*found)[n];
    // Hits 0 to 9 load their messages and hit 10 onwards takes its title, so one search makes at
    // most eleven blocking calls.
    std::string snippet =
        n < kSnippetLoads ? snippet_from_messages(client, session, query) : session.title;
    hits.push_back(make_history_hit(session.id, session.title, session.directory,
                                    session.time.updated, std::move(snippet)));
  }
  return hits;
}

void start_history_search_worker(quelvarine::BlockingClient client, std::string query,
                                 std::uint64_t generation,
                                 std::shared_ptr<std::atomic<std::uint64_t>> newest,
                                 std::optional<ReplySlot> reply, AppMessageSender sender) {
  // The detached thread outlives this call, so it owns what it uses, and the shared pointer keeps
  // the counter alive. The lambda is mutable so that the reply slot can be moved into the message.
  std::thread([client = std::move(client), query = std::move(query), generation,
               newest = std::move(newest), reply = std::move(reply),
               sender = std::move(sender)]() mutable {
    message::HistoryOutcome outcome = search_history_on_server(client, query, generation, *newest);
    send_app_message(sender,
                     message::HistoryResults{generation, std::move(outcome), std::move(reply)});
  }).detach();
}

}  // namespace app
