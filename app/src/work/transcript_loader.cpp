#include "app/src/work/transcript_loader.h"

#include "app/src/work/long_read.h"
#include "app/src/work/stored_transcript.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>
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
  out.messages.reserve(list.size());
  out.infos.reserve(list.size());
  for (json::Value& element : list) append_message(out, std::exchange(element, json::Value()));
  return out;
}

std::optional<EngineMessages> read_engine_messages(const quelvarine::BlockingClient& client,
                                                   const std::string& id,
                                                   std::optional<std::size_t> limit,
                                                   std::string_view failure) {
  EngineMessages out;
  auto listed = client.blocking_each_session_message(
      id, limit ? std::optional<double>(static_cast<double>(*limit)) : std::nullopt,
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
  out.read.answered = true;
  // The lists grew without knowing their length; the transcript keeps them for as long as it
  // shows the session.
  out.read.messages.shrink_to_fit();
  out.read.infos.shrink_to_fit();
  return out;
}

bool engine_answer_has_earlier(const json::Value& messages, std::optional<std::size_t> limit) {
  return messages.is_array() && engine_answer_has_earlier(messages.as_array().size(), limit);
}

bool engine_answer_has_earlier(std::size_t listed, std::optional<std::size_t> limit) {
  return limit && listed >= *limit;
}

void start_transcript_loader(const quelvarine::BlockingClient& client,
                             std::optional<std::filesystem::path> store, std::string session_id,
                             std::optional<std::size_t> limit, AppMessageSender sender) {
  // The store is read beside the engine's request, never before it: a store that is slow to
  // read holds up nothing. Its copy goes out only while the engine has not answered, so it
  // never follows (and steps back from) the engine's.
  struct Race {
    std::mutex mutex;
    bool engine_answered = false;
  };
  auto race = std::make_shared<Race>();
  if (store)
    std::thread([race, store = std::move(store), id = session_id, limit, sender] {
      post_stored_transcript(store, id, limit, [&](api::StoredMessages stored) {
        ReadMessages read = read_messages_releasing(
            json::Value(json::Array(std::make_move_iterator(stored.messages.begin()),
                                    std::make_move_iterator(stored.messages.end()))));
        // Earlier messages are those the whole load leaves out, not the ones only this first
        // read does: the engine's answer brings those.
        const bool earlier = limit ? stored.files > *limit : false;
        const std::lock_guard lock(race->mutex);
        if (race->engine_answered) return;
        send_app_message(sender, message::TranscriptLoaded{id, std::move(read), true, earlier});
      });
    }).detach();
  std::thread([race, client, id = std::move(session_id), limit, sender = std::move(sender)] {
    // Read here, so that the UI thread only moves the records into place.
    std::optional<ReadMessages> read;
    bool earlier = false;
    {
      LongRead one_at_a_time;
      auto messages = read_engine_messages(client, id, limit, "cannot load the session's messages");
      if (messages) {
        earlier = messages->read.answered && engine_answer_has_earlier(messages->listed, limit);
        one_at_a_time.answered(messages->listed);
        read.emplace(std::move(messages->read));
      }
    }
    const std::lock_guard lock(race->mutex);
    race->engine_answered = true;
    send_app_message(sender, message::TranscriptLoaded{id, std::move(read), false, earlier});
  }).detach();
}

void start_session_messages_request(const quelvarine::BlockingClient& client,
                                    std::string session_id, AppMessageSender sender) {
  std::thread([client, id = std::move(session_id), sender = std::move(sender)] {
    std::optional<json::Value> messages;
    {
      LongRead one_at_a_time;
      auto answer = client.blocking_session_messages(id);
      if (answer)
        messages = std::move(*answer);
      else
        tell_failure("cannot load the session's messages", answer.error());
      if (messages) one_at_a_time.answered(*messages);
    }
    send_app_message(sender, message::Transcript{id, std::move(messages).value_or(json::Value())});
  }).detach();
}

}  // namespace app
