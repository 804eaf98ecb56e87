#pragma once
// The transcript of a session as the model keeps it: the application's transcript records
// (messages with their parts and part ids), under the model's names.
#include "quelvarine/src/blocking/transcript/transcript.h"

#include <cstddef>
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

// A list whose ids were seen in ascending order, as it stood then: its buffer, its length and its
// first and last ids. While it stands so, an id the bisection does not find is not in the list,
// and the walk over a long session that proves it is not made again. The writers that keep the
// order (a message placed in id order, a record appended after the last) carry it over; a change
// to the list's length, buffer, first or last id leaves it unmatched, and the next miss walks
// the list and sees its order again. The model changes its lists only so; ids are never changed
// in place.
struct IdOrder {
  const void* data = nullptr;
  std::size_t size = 0;
  std::string first, last;
};

}  // namespace app
