#pragma once
// What a transcript part is made of, gathered from an engine part before its type is known (the
// text reader meets "type" wherever the engine wrote it), then made into the part in one step.
// Strings follow `string_field`: a member that is absent or not a string reads as "".
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "json/src/value.h"
#include "quelvarine/src/blocking/transcript/transcript.h"

namespace quelvarine::transcript {

struct ToolStateFields {
  std::string status;
  std::string title;
  std::optional<std::string> output;
  std::optional<std::string> error;
  std::optional<double> start;                                   // "/state/time/start"
  std::vector<std::pair<std::string, std::string>> attachments;  // (mime, url) of each element
  std::optional<json::Value> input;
  std::optional<json::Value> metadata;
};

struct PartFields {
  std::optional<std::string> type;
  bool synthetic = false;  // "synthetic" is JSON true
  std::string id;
  std::string text;
  std::string tool;
  std::string mime;
  std::string url;
  std::string filename;
  std::string call_id;          // "callID" of a tool part
  std::optional<double> start;  // "/time/start"
  std::optional<double> end;    // "/time/end"
  ToolStateFields state;
};

PartFields part_fields_from_value(const json::Value& part);
std::optional<TranscriptPart> make_part(PartFields&& fields);

}  // namespace quelvarine::transcript
