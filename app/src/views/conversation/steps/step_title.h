#pragma once
// The one-line title of a tool step (an optional verb and a subject) and the summary line of a
// group of steps that counts what they did.
#include "app/src/model/tool_call.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct StepTitle {
  std::string subject;
  std::optional<std::string> verb;
  bool subject_is_code = false;
  friend bool operator==(const StepTitle&, const StepTitle&) = default;
};

// One kind of step of a group: how many calls, the distinct paths of file steps and the distinct
// tool names, both in first-seen order.
struct StepTally {
  StepKind kind = StepKind::Other;
  std::uint64_t steps = 0;
  std::vector<std::string> paths;
  std::vector<std::string> names;
};

StepTitle step_title(const ToolCall& call, std::string_view base);
std::string call_file_name(const ToolCall& call, std::string_view base);
StepTitle make_step_title(std::string_view verb, std::string subject, bool code);
// What became of a plan handed in for approval: "Plan approved", "Kept planning", or "Plan ready
// for review" while it waits.
std::string_view plan_decision(const ToolCall& call);

std::vector<StepTally> tally_steps(const std::vector<ToolCall>& calls, std::string_view base);
void summarize_step_counts(const std::vector<StepTally>& tallies,
                           std::vector<std::string>& phrases);
std::string group_title(const std::vector<ToolCall>& calls, std::string_view base);

}  // namespace app
