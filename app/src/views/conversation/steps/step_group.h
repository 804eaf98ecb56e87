#pragma once
// The steps of a run of tool calls and what a group's header says about them: the summary line,
// the icon, the failed count, the line counts and whether one of them still runs.
#include "app/src/model/file_edits.h"
#include "app/src/model/tool_call.h"
#include "app/src/model/transcript.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app {

using StepEntry = std::pair<std::size_t, std::size_t>;  // (message index, part index)

struct GroupStep {
  std::string key;  // "{message id}:{part index}"
  ToolCall call;
};

struct GroupSummary {
  std::string text;
  std::string_view icon;
  std::uint64_t failed = 0;  // failed and not stopped by the person
  LineCounts lines;          // over the steps that did not fail
  bool running = false;
};

// The entries' tool calls, leaving out the call the live row shows and questions still waiting
// for their answer. The entries index `transcript`.
std::vector<GroupStep> collect_group_steps(const std::vector<StepEntry>& entries,
                                           const std::vector<TranscriptMessage>& transcript,
                                           std::optional<StepEntry> leave_out);
// "{message id}:g{part index}" of the first entry, so the key holds while the run grows.
std::string group_key(const std::vector<StepEntry>& entries,
                      const std::vector<TranscriptMessage>& transcript);
// A call the person stopped (`call_stopped` with `denied_calls`) is not counted as failed.
GroupSummary summarize_group(const std::vector<GroupStep>& steps, std::string_view base,
                             const std::set<std::string>& denied_calls = {});
void repeat_count_labels(const std::vector<std::pair<std::string, std::uint64_t>>& labels,
                         std::vector<std::string>& out);

}  // namespace app
