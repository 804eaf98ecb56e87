/*
 * Words tool calls for the step list. step_title sorts one call by classify_tool, takes the
 * finished-step verb from the tool_row table and picks a subject that suits the kind. For a group,
 * tally_steps folds the calls into one StepTally per kind, tally_phrase words each tally, and
 * group_title joins the phrases into one capitalised line. Nothing is kept between calls, so the
 * same calls and base path go through the same steps each time.
 */
#include "app/src/views/conversation/steps/step_title.h"

#include "app/src/model/output_text.h"
#include "app/src/model/text.h"
#include "app/src/model/tool_names.h"
#include "app/src/views/conversation/steps/browser_steps.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <algorithm>

namespace app {
namespace {

// Null stands for both a missing value and one that isn't a string, so a caller needs a single
// check before as_string.
const json::Value* string_at(const json::Value& value, std::string_view pointer) {
  const json::Value* found = value.pointer(pointer);
  return found != nullptr && found->is_string() ? found : nullptr;
}

// The input's string under `key` when it holds a non-blank one, else the call's title.
std::string non_blank_input_or_title(const ToolCall& call, std::string_view key) {
  const json::Value* text = call.input_value().find(key);
  if (text != nullptr && text->is_string() && is_non_blank(text->as_string())) {
    return text->as_string();
  }
  return std::string(call.title);
}

// The first key that holds a string decides. A non-string "pattern" is passed over for "query",
// but a blank "pattern" ends the search: {"pattern": " ", "query": "foo"} gives the call's title,
// not "foo".
std::string search_subject(const ToolCall& call) {
  for (std::string_view key : {"pattern", "query"}) {
    const json::Value* text = call.input_value().find(key);
    if (text == nullptr || !text->is_string()) continue;
    if (is_non_blank(text->as_string())) return text->as_string();
    break;
  }
  return std::string(call.title);
}

// Browser work is worded by the browser's own descriptions; without any step they give the
// plain phrase.
std::string browser_summary(const ToolCall& call) {
  // An aborted call also counts here as not failed in wording: it gets the ordinary summary, and
  // only a failure that wasn't an abort gets the failure title.
  if (call_failed(call) && !call_aborted(call))
    return failed_browser_title(describe_browser_step(call));
  return summarize_browser_steps(describe_browser_step(call));
}

// Tries the most readable source first: the input's description, then browser steps recognised in
// the call, then the command itself. Only the last one uses `done` as a verb and marks the subject
// as code; the first two are whole phrases.
StepTitle shell_title(const ToolCall& call, std::string_view done) {
  const json::Value* description = call.input_value().find("description");
  if (description != nullptr && description->is_string() &&
      is_non_blank(description->as_string())) {
    return {std::string(trim_unicode(description->as_string())), std::nullopt, false};
  }
  if (const std::vector<BrowserStep> steps = describe_browser_step(call); !steps.empty())
    return {summarize_browser_steps(steps), std::nullopt, false};
  const std::string command = non_blank_input_or_title(call, "command");
  // Without a newline, find gives npos and substr keeps the whole command; "ls -la\npwd" gives "ls
  // -la". The view points into `command`, so that local must stay alive until the title has its
  // own copy.
  const std::string_view first_line = std::string_view(command).substr(0, command.find('\n'));
  return make_step_title(done, std::string(trim_unicode(first_line)), true);
}

// The special names are tested before the table lookup, so they keep their wording whether or not
// the table has a row for them.
StepTitle other_title(const ToolCall& call, std::string_view base) {
  if (call.name == "invalid") {
    const auto tool = first_input_text(call, {"tool"});
    return make_step_title("Couldn't call", tool ? std::string(*tool) : "a tool", true);
  }
  if (call.name == "tool_search") {
    const auto query = first_input_text(call, {"query", "names"});
    return make_step_title("Looked up tools", query ? std::string(*query) : "", false);
  }
  // The first part goes into the verb and the second becomes the subject, with separators turned
  // to spaces: "create_pull-request" reads "create pull request".
  if (const auto mcp = mcp_tool_parts(call.name)) {
    std::string subject(mcp->second);
    std::ranges::replace(subject, '_', ' ');
    std::ranges::replace(subject, '-', ' ');
    return make_step_title(fmt::format("Used {}", mcp->first), std::move(subject), false);
  }
  // A tool the table knows says what it did; any other is named.
  const ToolRow* row = tool_row(call.name);
  return make_step_title(
      row != nullptr ? std::string(row->words.done) : tool_display_name(call.name),
      tool_call_subject(call.name, call.input_value(), call.title, base), false);
}

// Calls whose names share a first MCP part give the same name here, so a tally lists that part
// once however many of its tools ran.
std::string tool_name_of(std::string_view name) {
  if (const auto mcp = mcp_tool_parts(name)) return std::string(mcp->first);
  return std::string(name);
}

// A linear search instead of a set, which keeps the items in first-seen order.
template <class T>
void add_distinct(std::vector<T>& list, T item) {
  if (std::ranges::find(list, item) == list.end()) list.push_back(std::move(item));
}

// "{one}" for a count of 1, else "{count} {many}", inside `phrase`.
std::string counted(std::string_view phrase, std::uint64_t count, std::string_view one,
                    std::string_view many) {
  // The phrase is a parameter, not a constant, so fmt can't check it at compile time and needs
  // fmt::runtime. A phrase with more than one "{}" would throw, as only one argument is passed.
  return fmt::format(fmt::runtime(phrase),
                     count == 1 ? std::string(one) : fmt::format("{} {}", count, many));
}

// File steps count distinct paths and the others count calls, so three edits of one file read
// "edited a file". With no known path the count is raised to 1, which avoids "0 files".
std::string tally_phrase(const StepTally& tally) {
  const std::uint64_t n = tally.steps;
  const std::uint64_t p = tally.paths.size();
  switch (tally.kind) {
    case StepKind::Shell: return counted("ran {}", n, "a command", "commands");
    case StepKind::Write: return counted("created {}", p > 1 ? p : 1, "a file", "files");
    case StepKind::Edit: return counted("edited {}", p > 1 ? p : 1, "a file", "files");
    case StepKind::Read:
      if (p == 1)
        return fmt::format("read {}", shown_file_name(last_path_component(tally.paths.front())));
      return counted("read {}", p == 0 ? 1 : p, "a file", "files");
    case StepKind::Search: return n == 1 ? "searched the code" : fmt::format("ran {} searches", n);
    case StepKind::List: return counted("listed {}", n, "a folder", "folders");
    case StepKind::Fetch: return counted("fetched {}", n, "a page", "pages");
    case StepKind::WebSearch: return "searched the web";
    case StepKind::Browser:
      return n == 1 ? "used the browser" : fmt::format("used the browser {} times", n);
    case StepKind::Subagent: return counted("ran {}", n, "a subagent", "subagents");
    case StepKind::Question: return counted("asked {}", n, "a question", "questions");
    case StepKind::Plan: return counted("proposed {}", n, "a plan", "plans");
    case StepKind::Other: break;
  }
  return fmt::format("used {}", fmt::join(tally.names, ", "));
}

}  // namespace

// Any status other than these two counts as still waiting, not just a pending one.
std::string_view plan_decision(const ToolCall& call) {
  if (call.status == "completed") return "Plan approved";
  if (call.status == "error") return "Kept planning";
  return "Plan ready for review";
}

// Takes the verb first although StepTitle stores the subject first. An empty verb still fills the
// optional, so such a title differs from one built with std::nullopt.
StepTitle make_step_title(std::string_view verb, std::string subject, bool code) {
  return {std::move(subject), std::string(verb), code};
}

// Empty when the input names no path; the title then has a verb and an empty subject.
std::string call_file_name(const ToolCall& call, std::string_view base) {
  const std::optional<std::string> path = tool_input_path(call, base);
  return path ? shown_file_name(last_path_component(*path)) : std::string();
}

StepTitle step_title(const ToolCall& call, std::string_view base) {
  // The verb of a finished step, from the one table of the tools' words.
  const ToolRow* row = tool_row(call.name);
  const std::string_view done = row != nullptr ? row->words.done : std::string_view();
  switch (classify_tool(call)) {
    case StepKind::Write: return make_step_title(done, call_file_name(call, base), false);
    case StepKind::Edit:
      // The table is looked up by name, so `done` is the same for a "write" call that makes a file
      // and one classified as an edit. The explicit "Updated" tells the second apart.
      return make_step_title(call.name == "write" ? "Updated" : done, call_file_name(call, base),
                             false);
    case StepKind::Read: return make_step_title(done, call_file_name(call, base), false);
    case StepKind::Search: return make_step_title(done, search_subject(call), true);
    case StepKind::List:
      return make_step_title(done, shown_file_name(tool_input_path(call, base).value_or(".")),
                             true);
    case StepKind::Fetch:
      return make_step_title(done, non_blank_input_or_title(call, "url"), false);
    case StepKind::WebSearch:
      return make_step_title(done, non_blank_input_or_title(call, "query"), false);
    case StepKind::Browser: return {browser_summary(call), std::nullopt, false};
    case StepKind::Subagent:
      return make_step_title(done, non_blank_input_or_title(call, "description"), false);
    case StepKind::Question: {
      // Only the first question is shown, even when the call asks several.
      const json::Value* question = string_at(call.input_value(), "/questions/0/question");
      return make_step_title(done, question ? question->as_string() : "", false);
    }
    case StepKind::Shell: return shell_title(call, done);
    case StepKind::Plan: return {std::string(plan_decision(call)), std::nullopt, false};
    case StepKind::Other: break;
  }
  return other_title(call, base);
}

// Kinds appear in the order they first occur. Read a, Shell, Read a, Read b gives a Read tally
// with 3 steps and 2 paths, then a Shell tally with 1 step.
std::vector<StepTally> tally_steps(const std::vector<ToolCall>& calls, std::string_view base) {
  std::vector<StepTally> tallies;
  for (const ToolCall& call : calls) {
    const StepKind kind = classify_tool(call);
    auto tally = std::ranges::find(tallies, kind, &StepTally::kind);
    // insert returns an iterator to the new element, which stays right even if the vector
    // reallocates; the old end iterator would not.
    if (tally == tallies.end()) tally = tallies.insert(tallies.end(), StepTally{.kind = kind});
    ++tally->steps;
    if (kind == StepKind::Write || kind == StepKind::Edit || kind == StepKind::Read) {
      // A file step without a path still counts in `steps` but adds nothing to `paths`.
      if (auto path = tool_input_path(call, base)) add_distinct(tally->paths, std::move(*path));
    }
    add_distinct(tally->names, tool_name_of(call.name));
  }
  return tallies;
}

void summarize_step_counts(const std::vector<StepTally>& tallies,
                           std::vector<std::string>& phrases) {
  // Appends to `phrases` without clearing it, so a caller can put phrases of its own in front.
  for (const StepTally& tally : tallies) phrases.push_back(tally_phrase(tally));
}

// Reads of two files around one shell call give "Read 2 files, ran a command"; an empty list gives
// "Used tools".
std::string group_title(const std::vector<ToolCall>& calls, std::string_view base) {
  std::vector<std::string> phrases;
  summarize_step_counts(tally_steps(calls, base), phrases);
  const std::string joined =
      phrases.empty() ? "used tools" : fmt::format("{}", fmt::join(phrases, ", "));
  return upper_first(joined);
}

}  // namespace app
