/*
 * Finds a tool's words and step kind in one static table, and picks the input member that says
 * what a call works on. tool_row is the search that both tool_display_name and classify_tool go
 * through. tool_call_subject does not consult the table but branches on the name itself, so a tool
 * with a row and no branch there gets the caller's fallback as its subject.
 */
#include "app/src/model/tool_names.h"

#include "app/src/model/paths.h"
#include "app/src/model/text.h"

#include <optional>

namespace app {

namespace {

// The words are positional: label, done, doing, ask. Sets used by several tools are named here;
// the others stand in their rows.
constexpr ToolWords kShell{"Run", "Ran", "Running", "run"};
constexpr ToolWords kEdit{"Edit", "Edited", "Editing", "edit"};
constexpr ToolWords kSearch{"Search", "Searched for", "Searching for", "search for"};
constexpr ToolWords kList{"List", "Listed", "Listing", "list"};

// Names are matched whole and by case, so "Bash" finds no row.
constexpr ToolRow kTools[] = {
    {"bash", StepKind::Shell, kShell},
    {"repl", StepKind::Shell, kShell},
    {"shell", StepKind::Shell, kShell},
    {"bash-persistent", StepKind::Shell, kShell},
    {"write", StepKind::Write, {"Write", "Created", "Writing", "write"}},
    {"edit", StepKind::Edit, kEdit},
    {"patch", StepKind::Edit, kEdit},
    {"multiedit", StepKind::Edit, kEdit},
    {"apply_patch", StepKind::Edit, kEdit},
    {"read", StepKind::Read, {"Read", "Read", "Reading", "read"}},
    {"grep", StepKind::Search, kSearch},
    {"glob",
     StepKind::Search,
     {"Search", "Listed files matching", "Listing files matching", "list files matching"}},
    {"symbols", StepKind::Search, kSearch},
    {"codesearch", StepKind::Search, kSearch},
    {"list", StepKind::List, kList},
    {"ls", StepKind::List, kList},
    {"webfetch", StepKind::Fetch, {"Fetch", "Fetched", "Fetching", "fetch"}},
    {"websearch",
     StepKind::WebSearch,
     {"Web search", "Searched the web for", "Searching the web for", "search the web for"}},
    {"browser_run",
     StepKind::Browser,
     {"Browser", "Used the browser", "Using the browser", "use the browser"}},
    {"task", StepKind::Subagent, {"Agent", "Ran subagent", "Running subagent", "run a subagent"}},
    {"question", StepKind::Question, {"Question", "Asked", "Asking", "ask"}},
    {"exit_plan_mode",
     StepKind::Plan,
     {"Plan", "Proposed a plan", "Proposing a plan", "leave planning"}},
    {"todowrite",
     StepKind::Other,
     {"Todo list", "Updated the todo list", "Updating the todo list", "update the todo list"}},
};

}  // namespace

// The pointer leads into the static table, so it stays valid for the whole run and callers may
// keep it.
const ToolRow* tool_row(std::string_view tool) {
  for (const ToolRow& row : kTools)
    if (row.name == tool) return &row;
  return nullptr;
}

// The fallback serves an input that is no object, a tool without a branch and a member that is
// missing or not a string. An empty string is still a subject: a "command" of "" gives "", not the
// fallback.
std::string tool_call_subject(std::string_view tool, const json::Value& input,
                              std::string_view fallback, std::string_view base) {
  if (!input.is_object()) return std::string(fallback);
  auto member = [&](std::string_view key) -> std::optional<std::string> {
    const json::Value* v = input.find(key);
    if (!v || !v->is_string()) return std::nullopt;
    return v->as_string();
  };
  std::optional<std::string> subject;
  if (tool == "bash") {
    subject = member("command");
  } else if (tool == "read" || tool == "edit" || tool == "list" || tool == "write" ||
             tool == "multiedit") {
    // The first key that holds a string wins. Each miss resets `subject` to none, so when no key
    // matches the fallback is used.
    for (std::string_view key : {"filePath", "file_path", "filepath", "path"})
      if ((subject = member(key))) {
        subject = relative_path(*subject, base);
        break;
      }
  } else if (tool == "glob" || tool == "grep") {
    subject = member("pattern");
  } else if (tool == "task") {
    subject = member("description");
  } else if (tool == "webfetch") {
    subject = member("url");
  } else if (tool == "websearch") {
    subject = member("query");
  } else if (tool == "todowrite") {
    // The list's items are drawn where it was written; its count adds nothing to the words.
    return {};
  }
  return subject ? *subject : std::string(fallback);
}

std::string tool_display_name(std::string_view tool) {
  if (const ToolRow* row = tool_row(tool)) return std::string(row->words.label);
  return upper_first(tool);
}

}  // namespace app
