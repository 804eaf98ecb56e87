#pragma once
// A tool call read out of its transcript part: the tool really called (through the "call_tool"
// wrapper), its kind of step, the file it works on, whether it failed or was stopped, and the icon
// that stands for it. Everything is borrowed from the part; nothing here fails.
#include "app/src/model/transcript.h"
#include "json/src/value.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct ToolCall {
  std::optional<double> started;  // ms since the Unix epoch
  std::string_view name;
  std::string_view status;
  std::string_view title;
  const json::Value* input = nullptr;
  std::string_view output;
  const json::Value* metadata = nullptr;
  const std::vector<PictureHandle>* attachments = nullptr;
  std::string_view call_id;

  const json::Value& input_value() const;
  const json::Value& metadata_value() const;
  const std::vector<PictureHandle>& pictures() const;
};

// The values are stored and compared elsewhere, so they are fixed.
enum class StepKind : std::uint8_t {
  Shell = 0,
  Write = 1,
  Edit = 2,
  Read = 3,
  Search = 4,
  List = 5,
  Fetch = 6,
  WebSearch = 7,
  Browser = 8,
  Subagent = 9,
  Question = 10,
  Other = 11,
  Plan = 12,
};

struct EffectiveTool {
  std::string_view name;
  const json::Value* input = nullptr;
};

std::optional<ToolCall> effective_tool_call(const TranscriptPart& part);
EffectiveTool unwrap_call_tool(std::string_view name, const json::Value& input);
StepKind classify_tool(const ToolCall& call);
std::optional<std::string> tool_input_path(const ToolCall& call, std::string_view base);
std::optional<std::string_view> first_input_text(const ToolCall& call,
                                                 std::initializer_list<std::string_view> keys);
// A call that went wrong; a plan the person sent back is answered, not failed.
bool call_failed(const ToolCall& call);
bool call_aborted(const ToolCall& call);
// A call the person stopped: its turn's stop ended it, or they denied it its permission (the
// calls named in `denied_calls`, by the engine's call id).
bool call_stopped(const ToolCall& call, const std::set<std::string>& denied_calls);
// The positive exit code the metadata reports, when there is one.
std::optional<std::int64_t> failed_exit_code(const ToolCall& call);
// An "mcp__{server}__{tool}" name split into server and tool; none for any other name.
std::optional<std::pair<std::string_view, std::string_view>> mcp_tool_parts(std::string_view name);

std::string_view step_icon(const ToolCall& call);
std::string_view group_icon(const std::vector<ToolCall>& calls);

// Text with a character other than white space.
bool is_non_blank(std::string_view s);
// The text after the last "/" or "\", the whole text when it has neither.
std::string_view last_path_component(std::string_view path);

}  // namespace app
