#pragma once
// Texts derived from transcript records: a reasoning label, a part's plain text, a retry banner
// and a chapter title.
#include "app/src/model/model_records.h"
#include "app/src/model/transcript.h"
#include "json/src/value.h"

#include <cstdint>
#include <string>

namespace app {

std::string reasoning_label(const TranscriptPart& part, bool running);
std::string message_part_text(const TranscriptPart& part);
// From the "status" object of a retry status.
BannerState retry_banner(const json::Value& status, double now);
// `n` is the message's 1-based position among the transcript's user messages.
std::string chapter_title(const TranscriptMessage& message, std::uint64_t n);

}  // namespace app
