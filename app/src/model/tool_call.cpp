/*
 * Reads a transcript part into a ToolCall and answers what kind of step it is, which file it
 * names, how it ended and which icon it gets. effective_tool_call looks through the wrapper first,
 * so the other functions see the inner name and arguments, while status, output and metadata stay
 * those of the outer part. classify_tool is the shared step: call_failed and step_icon build on
 * it, and group_icon builds on step_icon. A ToolCall holds views and pointers into its part, so
 * the part must outlive it and stay unchanged meanwhile.
 */
#include "app/src/model/tool_call.h"

#include "app/src/model/paths.h"
#include "app/src/model/text.h"
#include "app/src/model/tool_names.h"

#include <algorithm>
#include <array>
#include <utility>

namespace app {
namespace {

// Shared empty values with static lifetime: the accessors return references to them and
// effective_tool_call keeps their address, so a local in their place would dangle.
const json::Value kNull;
const std::vector<PictureHandle> kNoPictures;
constexpr std::string_view kBrowserPrefix = "mcp__builtin_browser__";

struct KindIcon {
  StepKind kind;
  std::string_view icon;
};

// Other has no row, as step_icon settles it before the lookup; a kind added to StepKind without a
// row here shows the wrench.
constexpr std::array kKindIcons{
    KindIcon{StepKind::Shell, "icons/square-terminal.svg"},
    KindIcon{StepKind::Write, "icons/file-plus.svg"},
    KindIcon{StepKind::Edit, "icons/file-pen.svg"},
    KindIcon{StepKind::Read, "icons/file-text.svg"},
    KindIcon{StepKind::Search, "icons/search.svg"},
    KindIcon{StepKind::List, "icons/folder.svg"},
    KindIcon{StepKind::Fetch, "icons/globe.svg"},
    KindIcon{StepKind::WebSearch, "icons/globe.svg"},
    KindIcon{StepKind::Browser, "icons/globe.svg"},
    KindIcon{StepKind::Subagent, "icons/bot.svg"},
    KindIcon{StepKind::Question, "icons/message-circle-question.svg"},
    KindIcon{StepKind::Plan, "icons/list-tree.svg"},
};

constexpr std::string_view kWrench = "icons/wrench.svg";

// A member of another type counts as absent, so a caller trying several keys moves on past a
// number or a null.
const json::Value* string_member(const json::Value& value, std::string_view key) {
  const json::Value* member = value.find(key);
  return member != nullptr && member->is_string() ? member : nullptr;
}

}  // namespace

const json::Value& ToolCall::input_value() const { return input != nullptr ? *input : kNull; }
const json::Value& ToolCall::metadata_value() const {
  return metadata != nullptr ? *metadata : kNull;
}
const std::vector<PictureHandle>& ToolCall::pictures() const {
  return attachments != nullptr ? *attachments : kNoPictures;
}

bool is_non_blank(std::string_view s) { return !trim_unicode(s).empty(); }

// A trailing separator leaves an empty text: "src/" gives "", while "src/a.txt" gives "a.txt".
std::string_view last_path_component(std::string_view path) {
  const std::size_t cut = path.find_last_of("/\\");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// Takes off one layer only; an inner "call_tool" is not unwrapped again. Without a non-empty
// string name and an "arguments" member, the wrapper stands as the tool with its own input. The
// arguments may be of any JSON type, so readers check for an object themselves. The result points
// into `input`, which must therefore outlive it.
EffectiveTool unwrap_call_tool(std::string_view name, const json::Value& input) {
  if (name == "call_tool" && input.is_object()) {
    const json::Value* inner = string_member(input, "name");
    const json::Value* arguments = input.find("arguments");
    if (inner != nullptr && !inner->as_string().empty() && arguments != nullptr) {
      return {inner->as_string(), arguments};
    }
  }
  return {name, &input};
}

std::optional<ToolCall> effective_tool_call(const TranscriptPart& part) {
  const auto* tool = std::get_if<ToolPart>(&part);
  if (tool == nullptr) return std::nullopt;
  const EffectiveTool effective = unwrap_call_tool(tool->tool, tool->input ? *tool->input : kNull);
  return ToolCall{
      .started = tool->start,
      .name = effective.name,
      .status = tool->status,
      .title = tool->title,
      .input = effective.input,
      .output = tool->output,
      .metadata = tool->metadata ? &*tool->metadata : &kNull,
      .attachments = &tool->attachments,
      .call_id = tool->call_id,
  };
}

StepKind classify_tool(const ToolCall& call) {
  if (call.name.starts_with(kBrowserPrefix)) return StepKind::Browser;
  const ToolRow* row = tool_row(call.name);
  if (row == nullptr) return StepKind::Other;
  // A write over a file that was there counts as an edit: "exists": true in the metadata gives
  // Edit, while false, a missing member or a non-boolean gives Write.
  if (row->kind == StepKind::Write) {
    const json::Value* exists = call.metadata_value().find("exists");
    const bool existed = exists != nullptr && exists->is_bool() && exists->as_bool();
    return existed ? StepKind::Edit : StepKind::Write;
  }
  return row->kind;
}

// The first key that holds a string decides, even a blank one: the break then skips the remaining
// keys and leaves the title. With filePath " ", path "a.txt" and title "b.txt", the answer comes
// from "b.txt".
std::optional<std::string> tool_input_path(const ToolCall& call, std::string_view base) {
  const json::Value& input = call.input_value();
  if (input.is_object()) {
    for (std::string_view key : {"filePath", "file_path", "filepath", "path"}) {
      const json::Value* path = string_member(input, key);
      if (path == nullptr) continue;
      if (is_non_blank(path->as_string())) return relative_path(path->as_string(), base);
      break;
    }
  }
  if (!call.title.empty()) return relative_path(call.title, base);
  return std::nullopt;
}

// The order of `keys` is their priority. A blank string under the first key that holds one ends
// the search with none, so later keys are not tried. The view borrows from the call's input.
std::optional<std::string_view> first_input_text(const ToolCall& call,
                                                 std::initializer_list<std::string_view> keys) {
  const json::Value& input = call.input_value();
  if (!input.is_object()) return std::nullopt;
  for (std::string_view key : keys) {
    const json::Value* text = string_member(input, key);
    if (text == nullptr) continue;
    if (!is_non_blank(text->as_string())) return std::nullopt;
    return std::string_view(text->as_string());
  }
  return std::nullopt;
}

std::optional<std::int64_t> failed_exit_code(const ToolCall& call) {
  const json::Value* exit = call.metadata_value().find("exit");
  if (exit == nullptr || !exit->is_u64()) return std::nullopt;
  // Unsigned integers past the signed range do not fit and so do not count.
  const std::uint64_t code = exit->as_u64();
  // Zero means success and so gives none. The upper bound must be tested before the cast, which
  // would turn 2^63 into a negative code.
  if (code == 0 || code > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
  return static_cast<std::int64_t>(code);
}

// The plan test comes first, so neither an "error" status nor an exit code marks a plan as failed.
// Status and exit code are both asked because either suffices: a call whose status is not "error"
// but whose exit is 2 has failed.
bool call_failed(const ToolCall& call) {
  if (classify_tool(call) == StepKind::Plan) return false;
  return call.status == "error" || failed_exit_code(call).has_value() || call.name == "invalid";
}

bool call_aborted(const ToolCall& call) {
  return call.status == "error" && lower_unicode(call.output).find("abort") != std::string::npos;
}

// An aborted call counts whatever `denied_calls` holds. The id must be non-empty, so that a call
// without one cannot match an empty entry of the set.
bool call_stopped(const ToolCall& call, const std::set<std::string>& denied_calls) {
  if (call_aborted(call)) return true;
  return call.status == "error" && !call.call_id.empty() &&
         denied_calls.contains(std::string(call.call_id));
}

std::optional<std::pair<std::string_view, std::string_view>> mcp_tool_parts(std::string_view name) {
  if (!name.starts_with("mcp__")) return std::nullopt;
  const std::string_view rest = name.substr(5);
  // The first "__" after the prefix splits, so only the tool can contain another:
  // "mcp__files__read__all" gives "files" and "read__all". "mcp__files" gives none, and either
  // half may be empty.
  const std::size_t cut = rest.find("__");
  if (cut == std::string_view::npos) return std::nullopt;
  return std::pair{rest.substr(0, cut), rest.substr(cut + 2)};
}

std::string_view step_icon(const ToolCall& call) {
  const StepKind kind = classify_tool(call);
  if (kind == StepKind::Read && !call.pictures().empty()) return "icons/images.svg";
  if (kind == StepKind::Other) return mcp_tool_parts(call.name) ? "icons/plug.svg" : kWrench;
  const auto* entry = std::ranges::find(kKindIcons, kind, &KindIcon::kind);
  return entry != kKindIcons.end() ? entry->icon : kWrench;
}

std::string_view group_icon(const std::vector<ToolCall>& calls) {
  // Counted by icon and not by kind, so kinds that share one add up: a fetch and a web search make
  // two globes.
  std::vector<std::pair<std::string_view, std::size_t>> counts;  // first appearance first
  for (const ToolCall& call : calls) {
    const std::string_view icon = step_icon(call);
    auto found = std::ranges::find(counts, icon, &std::pair<std::string_view, std::size_t>::first);
    if (found == counts.end()) {
      counts.emplace_back(icon, 1);
    } else {
      ++found->second;
    }
  }
  std::string_view best = kWrench;
  std::size_t best_count = 0;
  for (const auto& [icon, count] : counts) {
    // The strict comparison lets the icon seen first win a tie: shell, read, read, shell counts
    // two of each and gives the terminal. With no calls the wrench remains.
    if (count > best_count) {
      best = icon;
      best_count = count;
    }
  }
  return best;
}

}  // namespace app
