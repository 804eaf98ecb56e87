#pragma once
// The transcript of a session as the model keeps it: the application's transcript records
// (messages with their parts and part ids), under the model's names.
#include "quelvarine/src/blocking/transcript/transcript.h"

#include <string>

namespace app {

using Picture = quelvarine::Picture;
using TextPart = quelvarine::TranscriptText;
using ReasoningPart = quelvarine::TranscriptReasoning;
using ToolPart = quelvarine::TranscriptTool;
using FilePart = quelvarine::TranscriptFile;
using OtherPart = quelvarine::TranscriptOther;
using TranscriptPart = quelvarine::TranscriptPart;
using TranscriptMessage = quelvarine::TranscriptMessage;
using quelvarine::part_from_json;
using quelvarine::string_field;

struct Chapter {
  std::string message_id;
  std::string title;
  friend bool operator==(const Chapter&, const Chapter&) = default;
};

}  // namespace app
