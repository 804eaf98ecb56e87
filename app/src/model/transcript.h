#pragma once
// The transcript of a session as the model keeps it: messages with their parts and part ids.
#include "json/src/value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace app {

// A picture decoded from a data URL; shared so that a view may keep it while the part is replaced.
struct Picture {
  std::string mime;
  std::string bytes;
  std::uint64_t number = 0;  // unique in the process
  friend bool operator==(const Picture&, const Picture&) = default;
};
using PictureHandle = std::shared_ptr<const Picture>;

struct TextPart {
  std::string text;
  friend bool operator==(const TextPart&, const TextPart&) = default;
};
struct ReasoningPart {
  std::string text;
  std::optional<double> start;
  std::optional<double> end;
  friend bool operator==(const ReasoningPart&, const ReasoningPart&) = default;
};
struct ToolPart {
  std::optional<double> start;
  std::string tool;
  std::string status;
  std::string title;
  std::string output;
  std::vector<PictureHandle> attachments;
  std::optional<json::Value> input;
  std::optional<json::Value> metadata;
  friend bool operator==(const ToolPart&, const ToolPart&) = default;
};
struct FilePart {
  PictureHandle picture;
  std::string mime;
  std::string filename;
  std::string url;
  friend bool operator==(const FilePart&, const FilePart&) = default;
};
struct OtherPart {
  std::string kind;
  friend bool operator==(const OtherPart&, const OtherPart&) = default;
};

using TranscriptPart = std::variant<TextPart, ReasoningPart, ToolPart, FilePart, OtherPart>;

struct TranscriptMessage {
  std::string id;
  std::string role;
  std::vector<TranscriptPart> parts;
  std::vector<std::string> part_ids;  // beside `parts`, same order
  double time = 0;                    // ms since the Unix epoch
  friend bool operator==(const TranscriptMessage&, const TranscriptMessage&) = default;
};

struct Chapter {
  std::string message_id;
  std::string title;
  friend bool operator==(const Chapter&, const Chapter&) = default;
};

}  // namespace app
