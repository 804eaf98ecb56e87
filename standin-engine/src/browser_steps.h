#pragma once
// The "browser:{url}" marker: the agent drives the application's built-in browser through its
// tools (navigate, find, click, type, read_page, get_page_text, screenshot, javascript), each a
// tool step named "mcp__builtin_browser__{tool}" whose output is the browser's answer.
#include "standin-engine/src/json.h"
#include "standin-engine/src/tool_steps.h"

#include <string>

namespace standin {

// Plays the steps; without a usable `builtin_browser` entry, one failed navigate step says so.
void play_browser_steps(StepPlayer& player, const Json& config, const std::string& session,
                        const std::string& url);

}  // namespace standin
