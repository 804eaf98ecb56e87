/*
 * Turns a run of transcript entries into steps and sums them up for a group's header, without
 * drawing anything. `collect_group_steps` filters the entries and gives each step its key;
 * `summarize_group` then reads that list in one pass for the counts and afterwards derives the
 * text and icon from all its calls.
 */
#include "app/src/views/conversation/steps/step_group.h"

#include "app/src/model/step_lookups.h"
#include "app/src/views/conversation/steps/browser_steps.h"
#include "app/src/views/conversation/steps/step_title.h"

#include <fmt/format.h>

#include <algorithm>

namespace app {
namespace {

bool is_live(std::string_view status) { return status == "running" || status == "pending"; }

}  // namespace

std::vector<GroupStep> collect_group_steps(const std::vector<StepEntry>& entries,
                                           const std::vector<TranscriptMessage>& transcript,
                                           std::optional<StepEntry> leave_out) {
  std::vector<GroupStep> steps;
  for (const StepEntry& entry : entries) {
    if (leave_out && entry == *leave_out) continue;
    // Indexes unchecked, so the entries must belong to this very transcript.
    const TranscriptMessage& message = transcript[entry.first];
    std::optional<ToolCall> call = effective_tool_call(message.parts[entry.second]);
    if (!call) continue;
    // A question or a plan that waits is asked in its card.
    const StepKind kind = classify_tool(*call);
    if ((kind == StepKind::Question || kind == StepKind::Plan) && is_live(call->status)) continue;
    steps.push_back({step_key(message.id, entry.second), *call});
  }
  return steps;
}

std::string group_key(const std::vector<StepEntry>& entries,
                      const std::vector<TranscriptMessage>& transcript) {
  if (entries.empty()) return {};
  // The `g` keeps a group apart from its first step: "m7:g2" and "m7:2" are both looked up among
  // the step folds. The first entry counts even when it is left out of the steps, so the key stays
  // put.
  return fmt::format("{}:g{}", transcript[entries.front().first].id, entries.front().second);
}

GroupSummary summarize_group(const std::vector<GroupStep>& steps, std::string_view base,
                             const std::set<std::string>& denied_calls) {
  GroupSummary summary;
  std::vector<ToolCall> calls;
  calls.reserve(steps.size());
  for (const GroupStep& step : steps) {
    const ToolCall& call = step.call;
    // Failed calls are gathered too, so the title and the icon cover them.
    calls.push_back(call);
    summary.running = summary.running || is_live(call.status);
    if (call_failed(call)) {
      if (!call_stopped(call, denied_calls)) ++summary.failed;
      // Skips the line counts, as a failed edit adds nothing to the totals.
      continue;
    }
    if (const auto counts = edit_line_counts(call)) {
      summary.lines.added += counts->added;
      summary.lines.removed += counts->removed;
    }
  }
  summary.text = group_title(calls, base);
  // A run made only of browser work is summed up by the browser steps it took, when it took
  // some: a failed call's steps were not taken.
  if (!calls.empty() && std::ranges::all_of(calls, is_browser_call)) {
    std::vector<BrowserStep> browser;
    for (const ToolCall& call : calls) {
      if (call_failed(call)) continue;
      for (BrowserStep& step : describe_browser_step(call)) browser.push_back(std::move(step));
    }
    // When all the browser calls failed there is nothing to sum up, and the title from
    // `group_title` stands.
    if (!browser.empty()) summary.text = browser_group_summary(browser);
  }
  summary.icon = group_icon(calls);
  return summary;
}

// Appends to `out` and keeps what it holds: "Click" with 1, 2 and 3 gives "Click", "Click twice"
// and "Click 3 times".
void repeat_count_labels(const std::vector<std::pair<std::string, std::uint64_t>>& labels,
                         std::vector<std::string>& out) {
  for (const auto& [label, count] : labels) {
    if (count == 1) {
      out.push_back(label);
    } else if (count == 2) {
      out.push_back(fmt::format("{} twice", label));
    } else {
      out.push_back(fmt::format("{} {} times", label, count));
    }
  }
}

}  // namespace app
