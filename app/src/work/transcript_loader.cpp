#include "app/src/work/transcript_loader.h"

#include "app/src/work/long_read.h"
#include "app/src/work/stored_transcript.h"
#include "app/src/work/worker_pool.h"
#include "quelvarine/src/blocking/read_session_messages.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <iterator>
#include <memory>
#include <mutex>
#include <utility>

namespace app {

namespace {

void tell_failure(std::string_view failure, const quelvarine::BlockingError& error) {
  std::fputs(fmt::format("{}: {}\n", failure, error.full_text()).c_str(), stderr);
}

// One message's JSON read into `out` and let go.
void append_message(ReadMessages& out, json::Value message) {
  json::Array one;
  one.push_back(std::move(message));
  ReadMessages read(json::Value(std::move(one)));
  std::move(read.messages.begin(), read.messages.end(), std::back_inserter(out.messages));
  std::move(read.infos.begin(), read.infos.end(), std::back_inserter(out.infos));
}

}  // namespace

ReadMessages read_messages_releasing(json::Value messages) {
  if (!messages.is_array()) return ReadMessages(messages);
  ReadMessages out;
  out.answered = true;
  json::Array& list = messages.as_array();
  out.messages.reserve(list.size() + ReadMessages::kRoom);
  out.infos.reserve(list.size() + ReadMessages::kRoom);
  for (json::Value& element : list) append_message(out, std::exchange(element, json::Value()));
  out.leave_room();
  return out;
}

std::optional<EngineMessages> read_engine_messages(const quelvarine::BlockingClient& client,
                                                   const std::string& id,
                                                   std::optional<std::size_t> limit,
                                                   std::string_view failure) {
  EngineMessages out;
  quelvarine::TranscriptRead pass;
  auto listed = quelvarine::read_session_messages(client, id, limit, pass,
                                                  [&](json::Value message, std::size_t index) {
                                                    if (index == 0) out = EngineMessages{};
                                                    append_message(out.read, std::move(message));
                                                    out.listed = index + 1;
                                                  });
  if (!listed) {
    tell_failure(failure, listed.error());
    return std::nullopt;
  }
  if (!*listed) return EngineMessages{};
  if (pass.list) {
    out.listed = pass.messages.size();
    out.read.messages = std::move(pass.messages);
    out.read.infos = std::move(pass.infos);
  }
  out.read.answered = true;
  // The lists grew without knowing their length.
  out.read.leave_room();
  return out;
}

bool engine_answer_has_earlier(const json::Value& messages, std::optional<std::size_t> limit) {
  return messages.is_array() && engine_answer_has_earlier(messages.as_array().size(), limit);
}

bool engine_answer_has_earlier(std::size_t listed, std::optional<std::size_t> limit) {
  return limit && listed >= *limit;
}

namespace {

// How long a load waits for the engine's first read before it reads the store: an engine that
// answers within it shows its own copy, and the store's files, hundreds of them for the newest
// messages of a long session, are not opened for nothing.
constexpr auto kStoreWaitsForTheEngine = std::chrono::milliseconds(10);

// What a load's threads share: whether a first copy went out (the store's or the engine's first
// read; one is enough) and whether the engine's whole answer did, after which no copy follows.
struct LoadRace {
  std::mutex mutex;
  std::condition_variable posted;
  bool copy_posted = false;
  bool engine_answered = false;
};

// Posts a first copy while no copy and no whole answer went out before it.
void post_first_copy(LoadRace& race, const AppMessageSender& sender, const std::string& id,
                     ReadMessages read, bool earlier) {
  {
    const std::lock_guard lock(race.mutex);
    if (race.copy_posted || race.engine_answered) return;
    race.copy_posted = true;
    send_app_message(sender, message::TranscriptLoaded{id, std::move(read), true, earlier});
  }
  race.posted.notify_all();
}

void post_engine_answer(LoadRace& race, const AppMessageSender& sender, const std::string& id,
                        std::optional<EngineMessages> messages, std::optional<std::size_t> limit) {
  std::optional<ReadMessages> read;
  bool earlier = false;
  if (messages) {
    earlier = messages->read.answered && engine_answer_has_earlier(messages->listed, limit);
    read.emplace(std::move(messages->read));
  }
  {
    const std::lock_guard lock(race.mutex);
    race.engine_answered = true;
    send_app_message(sender, message::TranscriptLoaded{id, std::move(read), false, earlier});
  }
  race.posted.notify_all();
}

// The store's copy, read only when the engine has posted nothing within the wait.
void post_store_copy(LoadRace& race, const AppMessageSender& sender,
                     const std::optional<std::filesystem::path>& store, const std::string& id,
                     std::optional<std::size_t> limit) {
  {
    std::unique_lock lock(race.mutex);
    if (race.posted.wait_for(lock, kStoreWaitsForTheEngine,
                             [&] { return race.copy_posted || race.engine_answered; }))
      return;
  }
  post_stored_transcript(store, id, limit, [&](api::StoredMessages stored) {
    ReadMessages read = read_messages_releasing(
        json::Value(json::Array(std::make_move_iterator(stored.messages.begin()),
                                std::make_move_iterator(stored.messages.end()))));
    // Earlier messages are those the whole load leaves out, not the ones only this first read
    // does: the engine's answer brings those.
    const bool earlier = limit ? stored.files > *limit : false;
    post_first_copy(race, sender, id, std::move(read), earlier);
  });
}

// Whether a first read of what fills a window asks for fewer messages than the whole load.
bool first_read_is_smaller(std::optional<std::size_t> limit) {
  return !limit || *limit > kFirstFrameMessages;
}

}  // namespace

void start_transcript_loader(const quelvarine::BlockingClient& client,
                             std::optional<std::filesystem::path> store, std::string session_id,
                             std::optional<std::size_t> limit, bool first_copy,
                             AppMessageSender sender) {
  auto race = std::make_shared<LoadRace>();
  run_on_worker([race, client, id = session_id, limit, first_copy, sender] {
    // Read here, so that the UI thread only moves the records into place.
    std::optional<LongRead> one_at_a_time;
    if (first_copy && first_read_is_smaller(limit)) {
      // The newest messages a window shows first, and the rest behind them. A session that
      // holds fewer is read whole by this one request, and a failed read is the load's answer.
      // The whole read's turn among the long reads is taken now, as it was when that read came
      // first, so that one asked after this load (the changes pane's) waits for it; but this
      // short read does not wait for one already under way.
      one_at_a_time.emplace(std::try_to_lock);
      auto first = read_engine_messages(client, id, kFirstFrameMessages,
                                        "cannot load the session's messages");
      if (!first || !first->read.answered || first->listed < kFirstFrameMessages) {
        post_engine_answer(*race, sender, id, std::move(first), limit);
        return;
      }
      // Whether the whole load leaves messages out, only its answer tells.
      post_first_copy(*race, sender, id, std::move(first->read), false);
    }
    if (!one_at_a_time || !one_at_a_time->held()) {
      one_at_a_time.reset();
      one_at_a_time.emplace();
    }
    auto messages = read_engine_messages(client, id, limit, "cannot load the session's messages");
    if (messages) one_at_a_time->answered(messages->listed);
    // What a long read freed goes back to the system before the UI thread takes the records.
    one_at_a_time.reset();
    post_engine_answer(*race, sender, id, std::move(messages), limit);
  });
  // The store stands in for an engine slow to answer; its copy never follows (and steps back
  // from) the engine's.
  if (first_copy && store)
    run_on_worker(
        [race, store = std::move(store), id = std::move(session_id), limit,
         sender = std::move(sender)] { post_store_copy(*race, sender, store, id, limit); });
}

void start_session_messages_request(const quelvarine::BlockingClient& client,
                                    std::string session_id, std::size_t limit,
                                    AppMessageSender sender) {
  run_on_worker([client, id = std::move(session_id), limit, sender = std::move(sender)] {
    std::optional<json::Value> messages;
    {
      LongRead one_at_a_time;
      auto answer = client.blocking_session_messages(id, static_cast<double>(limit));
      if (answer)
        messages = std::move(*answer);
      else
        tell_failure("cannot load the session's messages", answer.error());
      if (messages) one_at_a_time.answered(*messages);
    }
    send_app_message(sender, message::Transcript{id, std::move(messages)});
  });
}

}  // namespace app
