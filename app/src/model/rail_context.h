#pragma once
// What the session rail knows about its folder and its context window: the record a worker
// reads for the folder (the auto-compaction setting, the memory, the instruction file) and the
// figures the context section draws, recomputed from the model on every frame.
#include "app/src/model/model_records.h"
#include "app/src/model/transcript.h"
#include "app/src/model/transcript_stamp.h"
#include "json/src/value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace app {

// The engine's automatic compaction as its configuration states it.
namespace compaction {
struct Unreadable {};
struct Off {};
struct Tokens {
  std::uint64_t threshold = 0;
};
struct Percent {
  double percent = 0;
};
struct EngineDefault {};
}  // namespace compaction
using CompactionSetting = std::variant<compaction::Unreadable, compaction::Off, compaction::Tokens,
                                       compaction::Percent, compaction::EngineDefault>;

struct MemorySummary {
  // Built-in memory: its counts and rules; any other state: the status and the engine's message.
  bool builtin = false;
  std::uint64_t memories = 0, records = 0;
  std::vector<std::string> rules;
  std::string status = "unknown";
  std::string message;
};

struct RailInfo {
  std::string folder;
  std::optional<std::string> instructions;
  MemorySummary memory;
  CompactionSetting compaction = compaction::EngineDefault{};
};

// The "/compaction/auto" entry of the engine's configuration (none: it could not be read).
CompactionSetting read_compaction_setting(const json::Value* config);
// The engine's memory overview (none: the request failed with `error`).
MemorySummary read_memory_summary(const json::Value* overview, std::string_view error = {});
// The first of the instruction files the folder itself holds as a regular file.
std::optional<std::string> find_instruction_file(std::string_view folder);

// 999, 1K, 12.3K, 999.9K, 1M, 2.5M: counts as the rail and the meter write them. The usage
// popover writes the suffix in lower case.
std::string compact_count(std::uint64_t n, bool lower_case = false);
// The last component of the path, or the whole path when it has none.
std::string path_display_name(std::string_view path);
// The folder's parent, `home` written as "~" when the parent is it or lies inside it.
std::string parent_line(std::string_view folder, std::string_view home);
// "1 memory", "{} memories", "Off", "External", "Unavailable"; "…" while nothing arrived.
std::string memory_value_text(const RailInfo* info);
// The auto-compaction line, with the trigger the figures found for a threshold.
std::string auto_compact_text(const std::optional<CompactionSetting>& setting,
                              std::optional<std::uint64_t> trigger);

struct ContextFigures {
  std::uint64_t used = 0, limit = 0, estimate = 0, messages = 0, system = 0;
  std::optional<std::uint64_t> trigger;
  std::uint64_t buffer = 0, until = 0, free = 0;
  float percent = 0;
  // The percentage was cut at 100, or is at least 80: it shows in red.
  bool alarming = false;
};

// What each message adds to the estimate, kept across frames: the rail draws the figures every
// frame, and writing every tool input of a long transcript back to JSON to measure it took most
// of a frame. An entry is taken again when its fingerprint (the parts' kinds and sizes, a call's
// status) is the same; a call still running is measured every time.
struct TranscriptEstimateCache {
  struct Entry {
    std::uint64_t fingerprint = 0;
    std::uint64_t characters = 0;
    std::uint64_t pictures = 0;
    bool compaction = false;
  };
  std::unordered_map<std::string, Entry> by_id;
  // The transcript to measure, when its caller can tell; the whole estimate is kept for it and
  // taken again while it stands, without a look at any message.
  std::optional<TranscriptStamp> stamp;
  std::optional<TranscriptStamp> kept_for;
  std::uint64_t kept = 0;
};

// What one message adds to the estimate, and whether the count starts again at it (a
// compaction).
struct MessageEstimate {
  std::uint64_t characters = 0;
  std::uint64_t pictures = 0;
  bool compaction = false;
};
MessageEstimate message_estimate(const TranscriptMessage& message);
// The same, taken from `cache` while the message's fingerprint stands.
MessageEstimate message_estimate(const TranscriptMessage& message, TranscriptEstimateCache& cache);
// pictures × 1500 + characters / 4.
std::uint64_t estimate_of(std::uint64_t characters, std::uint64_t pictures);

// pictures × 1500 + characters / 4 over the messages since the last compaction.
std::uint64_t transcript_estimate(const std::vector<TranscriptMessage>& transcript,
                                  TranscriptEstimateCache* cache = nullptr);
ContextFigures context_figures(const UsageFigures& usage,
                               const std::vector<TranscriptMessage>& transcript,
                               const std::optional<CompactionSetting>& setting,
                               TranscriptEstimateCache* cache = nullptr);
// The same from the transcript's estimate.
ContextFigures context_figures(const UsageFigures& usage, std::uint64_t estimate,
                               const std::optional<CompactionSetting>& setting);

}  // namespace app
