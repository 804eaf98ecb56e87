#pragma once
// The engine records the stand-in writes, with their keys in declaration order.
#include "standin-engine/src/json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace standin {

inline constexpr std::string_view kEngineVersion = "0.1.198";
inline constexpr std::string_view kProviderId = "standin";
inline constexpr std::string_view kModelId = "scripted";
inline constexpr std::string_view kDefaultAgent = "build";

// An event payload {type, properties}.
Json event_payload(std::string_view type, Json properties);

// A stable project id for a folder, so every session of one folder shares it.
std::string project_id(std::string_view directory);

Json session_record(const std::string& id, const std::string& directory, const std::string& title,
                    std::int64_t now, const std::optional<std::string>& parent_id);

Json model_ref(std::string_view provider_id, std::string_view model_id);
Json user_message(const std::string& id, const std::string& session_id, std::int64_t created,
                  const std::string& agent, const Json& model);
Json assistant_message(const std::string& id, const std::string& session_id,
                       const std::string& parent_id, std::int64_t created,
                       const std::string& directory, const std::string& agent);
Json zero_tokens();

// Part records: every part begins with id, sessionID, messageID after its "type".
Json part_head(std::string_view type, const std::string& id, const std::string& session_id,
               const std::string& message_id);
Json text_part(const std::string& id, const std::string& session_id, const std::string& message_id,
               const std::string& text, std::int64_t start);

// Tool states, tagged by "status".
Json tool_pending(const Json& input, const std::string& raw);
Json tool_running(const Json& input, const std::string& title, std::int64_t start);
Json tool_completed(const Json& input, const std::string& output, const std::string& title,
                    const Json& metadata, std::int64_t start, std::int64_t end);
Json tool_error(const Json& input, const std::string& error, std::int64_t start, std::int64_t end);

// A message error {name, data: {message}}.
Json message_error(std::string_view name, const std::string& message);

}  // namespace standin
