/*
 * Builds the JSON objects for sessions, messages, message parts, tool states, errors and events.
 * The functions keep no state and read no clock: ids and times come from the caller, so equal
 * arguments give equal records. Keys are assigned in the order they are to appear, because the
 * JSON type preserves insertion order; moving an assignment changes the output.
 */
#include "standin-engine/src/records.h"

#include <fmt/format.h>

namespace standin {

// Takes `properties` by value, so a caller that moves its object in avoids a copy.
Json event_payload(std::string_view type, Json properties) {
  Json payload = Json::object();
  payload["type"] = std::string(type);
  payload["properties"] = std::move(properties);
  return payload;
}

// The hash covers the exact bytes of the path, so "/a" and "/a/" give different ids. Padding to 16
// hex digits makes each id 20 characters long.
std::string project_id(std::string_view directory) {
  // FNV-1a: the same folder gives the same id on every start.
  std::uint64_t hash = 14695981039346656037ull;
  // The unsigned type keeps bytes above 127 from being sign-extended before the xor; the product
  // wraps modulo 2^64, as the hash expects.
  for (unsigned char c : directory) { hash = (hash ^ c) * 1099511628211ull; }
  return fmt::format("prj_{:016x}", hash);
}

Json session_record(const std::string& id, const std::string& directory, const std::string& title,
                    std::int64_t now, const std::optional<std::string>& parent_id) {
  Json session = Json::object();
  session["id"] = id;
  session["projectID"] = project_id(directory);
  session["directory"] = directory;
  // Without a parent the key is left out altogether rather than set to null.
  if (parent_id) { session["parentID"] = *parent_id; }
  session["title"] = title;
  session["version"] = std::string(kEngineVersion);
  // A new session has equal stamps. A braced list of pairs that each start with a string becomes a
  // JSON object, not an array.
  session["time"] = {{"created", now}, {"updated", now}};
  return session;
}

Json model_ref(std::string_view provider_id, std::string_view model_id) {
  Json model = Json::object();
  model["providerID"] = std::string(provider_id);
  model["modelID"] = std::string(model_id);
  return model;
}

Json user_message(const std::string& id, const std::string& session_id, std::int64_t created,
                  const std::string& agent, const Json& model) {
  Json message = Json::object();
  message["role"] = "user";
  message["id"] = id;
  message["sessionID"] = session_id;
  // The double braces matter: the outer pair makes an object with one key, the inner pair is that
  // key and its value.
  message["time"] = {{"created", created}};
  message["agent"] = agent;
  // The model is nested here as one object, whereas an assistant message carries `modelID` and
  // `providerID` as keys of its own.
  message["model"] = model;
  return message;
}

// Every counter is present from the start, so a reader finds the full shape before anything is
// counted.
Json zero_tokens() {
  Json tokens = Json::object();
  tokens["input"] = 0;
  tokens["output"] = 0;
  tokens["reasoning"] = 0;
  tokens["cache"] = {{"read", 0}, {"write", 0}};
  return tokens;
}

// The message starts with a creation time only, zero cost and zero tokens. `mode` repeats the
// agent, and `cwd` and `root` are both the given directory.
Json assistant_message(const std::string& id, const std::string& session_id,
                       const std::string& parent_id, std::int64_t created,
                       const std::string& directory, const std::string& agent) {
  Json message = Json::object();
  message["role"] = "assistant";
  message["id"] = id;
  message["sessionID"] = session_id;
  message["time"] = {{"created", created}};
  message["parentID"] = parent_id;
  message["modelID"] = std::string(kModelId);
  message["providerID"] = std::string(kProviderId);
  message["mode"] = agent;
  message["agent"] = agent;
  message["path"] = {{"cwd", directory}, {"root", directory}};
  message["cost"] = 0;
  message["tokens"] = zero_tokens();
  return message;
}

// The shared first four keys of a part; callers append their own keys after them, as `text_part`
// does.
Json part_head(std::string_view type, const std::string& id, const std::string& session_id,
               const std::string& message_id) {
  Json part = Json::object();
  part["type"] = std::string(type);
  part["id"] = id;
  part["sessionID"] = session_id;
  part["messageID"] = message_id;
  return part;
}

Json text_part(const std::string& id, const std::string& session_id, const std::string& message_id,
               const std::string& text, std::int64_t start) {
  Json part = part_head("text", id, session_id, message_id);
  part["text"] = text;
  part["time"] = {{"start", start}};
  return part;
}

// The only tool state without a `time`, and the only one that carries `raw`.
Json tool_pending(const Json& input, const std::string& raw) {
  Json state = Json::object();
  state["status"] = "pending";
  state["input"] = input;
  state["raw"] = raw;
  return state;
}

// Each tool state is a new object, not an edit of the one before, so the input has to be passed
// again at every step.
Json tool_running(const Json& input, const std::string& title, std::int64_t start) {
  Json state = Json::object();
  state["status"] = "running";
  state["input"] = input;
  state["title"] = title;
  state["time"] = {{"start", start}};
  return state;
}

// `start` is passed in again because nothing is carried over from the running state; for a run
// from 100 to 250 the time is {"start":100,"end":250}.
Json tool_completed(const Json& input, const std::string& output, const std::string& title,
                    const Json& metadata, std::int64_t start, std::int64_t end) {
  Json state = Json::object();
  state["status"] = "completed";
  state["input"] = input;
  state["output"] = output;
  state["title"] = title;
  state["metadata"] = metadata;
  state["time"] = {{"start", start}, {"end", end}};
  return state;
}

// A failed call has `error` in place of `output`, and neither title nor metadata.
Json tool_error(const Json& input, const std::string& error, std::int64_t start, std::int64_t end) {
  Json state = Json::object();
  state["status"] = "error";
  state["input"] = input;
  state["error"] = error;
  state["time"] = {{"start", start}, {"end", end}};
  return state;
}

// The text sits one level down: name "X" with message "m" gives
// {"name":"X","data":{"message":"m"}}.
Json message_error(std::string_view name, const std::string& message) {
  Json error = Json::object();
  error["name"] = std::string(name);
  error["data"] = {{"message", message}};
  return error;
}

}  // namespace standin
