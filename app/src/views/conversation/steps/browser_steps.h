#pragma once
// The agent's work in web pages as browser steps: each action one past-tense sentence with a
// fixed verb, and a run of steps summed up in one line. Pure functions of the calls, made on
// every render.
#include "app/src/model/tool_call.h"
#include "json/src/value.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct BrowserStep {
  std::string sentence;
  std::string_view verb;
};

std::string truncate_with_ellipsis(std::string_view text, std::size_t limit);
std::string shorten_address(std::string_view text);
std::string input_text_field(const json::Value& input, std::string_view key);

std::optional<BrowserStep> describe_builtin_browser_call(std::string_view name,
                                                         const json::Value& input);
std::optional<BrowserStep> describe_browser_cli_command(std::string_view line);
// The steps of one tool call: a built-in browser tool, an `agent-browser` command line in a
// shell tool, or a page script (one step per page call its text makes).
std::vector<BrowserStep> describe_browser_step(const ToolCall& call);
// Whether the call is browser work whatever its steps: `browser_run` or a built-in tool.
bool is_browser_call(const ToolCall& call);

// What the live row says of a running browser call: a built-in tool's sentence, or a page
// script's actions summed up in one line; none for other calls.
std::optional<std::string> live_browser_sentence(std::string_view name, const json::Value& input);

std::string summarize_browser_steps(const std::vector<BrowserStep>& steps);
// The title of a browser call that failed, from the steps it was to take: "Couldn't open
// example.org" in place of "Opened example.org".
std::string failed_browser_title(const std::vector<BrowserStep>& steps);
std::string browser_group_summary(const std::vector<BrowserStep>& steps);

}  // namespace app
