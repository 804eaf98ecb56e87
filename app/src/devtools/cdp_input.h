#pragma once
// Input from DevTools clients: mouse presses, releases and moves go to the page as pointer
// events, keys as they came, while typed text and wheel turns are small scripts in the tools'
// own world. `orvo.input` plays a timed list of mouse and key events in one request on UI-thread
// timers and answers with how long it took and how late it ran.
#include "app/src/browser/page_bridge.h"
#include "app/src/devtools/cdp_events.h"
#include "json/src/value.h"

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct DevToolsFrame;

struct InputStep {
  std::string method;
  std::uint64_t t = 0;  // milliseconds after the playback started
  json::Value params;
};
std::vector<InputStep> read_input_steps(const json::Array& elements);

std::string insert_text_script(std::string_view text);
std::string wheel_script(double x, double y, double dx, double dy);

// Carries out one `Input.*` call on the page; an error text when it cannot.
std::expected<void, std::string> dispatch_input(const PageHandle& page, std::string_view method,
                                                const json::Value& params);

// The monotonic clock a playback reads; tests pass their own.
using InputClock = std::function<std::chrono::steady_clock::time_point()>;

// Answers `orvo.input`: at once when its list is malformed, else when the playback ends. Its
// waits are UI-thread timers (`run_after`).
void play_input_events(DevToolsFrame& f, const PageHandle& page, const json::Value& params,
                       const DevToolsReplyContext& context, InputClock now = {});

// The input methods a session's tab answers (`orvo.input` among them).
bool is_input_method(std::string_view method);

}  // namespace app
