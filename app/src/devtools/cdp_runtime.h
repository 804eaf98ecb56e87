#pragma once
// Script evaluation for DevTools clients: the request's expression or function is wrapped in a
// page script that turns its value into a remote object, keeps objects the client may name
// again in a table inside the page, and returns the whole answer as one JSON text. The
// execution contexts a client names are (tab, world) pairs numbered by the endpoint.
#include "app/src/browser/page_bridge.h"
#include "app/src/core/cdp_state.h"
#include "app/src/devtools/cdp_events.h"
#include "json/src/value.h"

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// The id of the context of that tab and world; a pair seen for the first time takes the next id.
std::uint64_t context_id_for(std::map<std::uint64_t, CdpContext>& contexts, std::uint64_t& next_id,
                             std::uint64_t tab, const std::optional<std::string>& world);

// An evaluation's answer for a script that threw with this text.
json::Value exception_result(const std::string& text);

// The page script that answers `Runtime.evaluate` (by that name) or `Runtime.callFunctionOn`
// (any other name) for these params, its objects numbered under `context`.
std::string evaluation_script(std::string_view method, const json::Value& params,
                              std::int64_t context);

// Evaluates the request in the page and calls `answer` once with the client's answer.
void evaluate_in_page(const PageHandle& page, std::string_view method, const json::Value& params,
                      std::optional<std::string> world, std::int64_t context,
                      std::function<void(CdpResult)> answer);

// Where a `Runtime.evaluate` or `Runtime.callFunctionOn` runs: the context the params name (by
// `contextId`, `executionContextId` or the prefix of `objectId`), else the main world of the
// session's tab. A context is reached only on a tab the connection has a session on; any other
// id is one the endpoint never gave out, and an error.
struct EvaluationTarget {
  std::uint64_t tab = 0;
  std::optional<std::string> world;
  std::int64_t context = 0;
};
std::expected<EvaluationTarget, std::string> evaluation_target(DevToolsState& state,
                                                               const json::Value& params,
                                                               std::uint64_t connection,
                                                               std::uint64_t session_tab);

// The Runtime methods a session's tab answers.
bool is_runtime_method(std::string_view method);

}  // namespace app
