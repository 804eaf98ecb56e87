/*
 * Plays a fixed browsing session against the built-in browser and records each action as a tool
 * part in the transcript. play_browser_steps() opens one link and passes it to step() for every
 * action that goes to the browser; page_script_step() at the end only writes a part and calls
 * nothing. A link that could not be opened is passed as null, so the failure shows up as an
 * ordinary failed step.
 */
#include "standin-engine/src/browser_steps.h"

#include "standin-engine/src/browser_link.h"
#include "standin-engine/src/ids.h"
#include "standin-engine/src/records.h"

#include <regex>

namespace standin {
namespace {

using namespace std::chrono_literals;

// The first ref a find answer lists ("ref_3 button \"Sign in\"").
std::string first_ref(const std::string& text) {
  std::smatch match;
  if (std::regex_search(text, match, std::regex("ref_[0-9]+"))) return match[0].str();
  // Empty means that nothing was found, and the caller then leaves out the click.
  return "";
}

// Emits the same part three times, as pending, running, then completed or failed, so all three
// updates carry one part and one callID. The answer is returned for steps that depend on it.
BrowserAnswer step(StepPlayer& player, BrowserLink* link, const std::string& tool,
                   const Json& input, const std::string& unreachable) {
  Json part = player.new_part("tool");
  part["callID"] = new_id("call");
  part["tool"] = "mcp__builtin_browser__" + tool;
  part["state"] = tool_pending(input, input.dump());
  player.emit_part(part);
  const std::int64_t start = now_ms();
  part["state"] = tool_running(input, tool, start);
  player.emit_part(part);
  // Without a link no call is made: `unreachable` becomes the error text of this step.
  BrowserAnswer answer =
      link ? link->call(tool, input) : BrowserAnswer{false, unreachable, std::nullopt};
  Json metadata = Json::object();
  // The picture travels in the metadata, while the step's output stays the caption.
  if (answer.picture) metadata["picture"] = *answer.picture;
  part["state"] = answer.ok ? tool_completed(input, answer.text, tool, metadata, start, now_ms())
                            : tool_error(input, answer.text, start, now_ms());
  player.emit_part(part);
  player.pause(30ms);
  return answer;
}

// The engine's own page-script tool: the stand-in runs nothing, the transcript reads the code.
void page_script_step(StepPlayer& player) {
  // Fixed input whose five lines match the "ran 5 page calls" reported below; change them
  // together.
  const Json input = {{"code",
                       "await page.goto('http://site.test/more');\n"
                       "await page.click('#more'); // the second link\n"
                       "await page.type('hello');\n"
                       "sleep(1500);\n"
                       "await page.screenshot();\n"}};
  Json part = player.new_part("tool");
  part["callID"] = new_id("call");
  part["tool"] = "browser_run";
  const std::int64_t start = now_ms();
  part["state"] = tool_running(input, "browser_run", start);
  player.emit_part(part);
  part["state"] =
      tool_completed(input, "ran 5 page calls", "browser_run", Json::object(), start, now_ms());
  player.emit_part(part);
}

}  // namespace

void play_browser_steps(StepPlayer& player, const Json& config, const std::string& session,
                        const std::string& url) {
  const std::optional<BrowserEntry> entry = builtin_browser_entry(config);
  BrowserLink link;
  // What a person reads under the failed step: why, and what to do about it.
  std::string error =
      "the agent cannot reach the built-in browser: the application's DevTools endpoint is off. "
      "Start the application with KVO_DEVTOOLS_FILE set to a file path, then ask again.";
  // With no entry, open() is not called and the text above stands; when open() fails, it replaces
  // that text with its own reason.
  const bool open = entry && link.open(*entry, session, error);
  BrowserLink* through = open ? &link : nullptr;
  // Only this first step decides whether the rest runs. A later step that fails is recorded as
  // failed and the sequence goes on.
  if (!step(player, through, "navigate", {{"url", url}}, error).ok) return;
  const BrowserAnswer found = step(player, through, "find", {{"query", "more"}}, error);
  // The ref comes from the find answer, so find has to precede click; a failed find usually lists
  // none.
  const std::string ref = first_ref(found.text);
  if (!ref.empty()) step(player, through, "click", {{"ref", ref}}, error);
  step(player, through, "type", {{"text", "hello"}}, error);
  step(player, through, "read_page", Json::object(), error);
  step(player, through, "get_page_text", Json::object(), error);
  step(player, through, "screenshot", Json::object(), error);
  step(player, through, "javascript", {{"code", "document.title"}}, error);
  page_script_step(player);
}

}  // namespace standin
