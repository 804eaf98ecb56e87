#pragma once
// The transcript of a session as the model keeps it: the application's transcript records
// (messages with their parts and part ids), under the model's names.
#include "quelvarine/src/blocking/transcript/transcript.h"

#include <string>

namespace app {

using Picture = quelvarine::Picture;
using PictureHandle = quelvarine::PictureHandle;
using TextPart = quelvarine::transcript::TextPart;
using ReasoningPart = quelvarine::transcript::ReasoningPart;
using ToolPart = quelvarine::transcript::ToolPart;
using FilePart = quelvarine::transcript::FilePart;
using OtherPart = quelvarine::transcript::OtherPart;
using TranscriptPart = quelvarine::TranscriptPart;
using TranscriptMessage = quelvarine::TranscriptMessage;
using quelvarine::decode_data_url_image;
using quelvarine::part_from_json;
using quelvarine::string_field;

struct Chapter {
  std::string message_id;
  std::string title;
  friend bool operator==(const Chapter&, const Chapter&) = default;
};

}  // namespace app
