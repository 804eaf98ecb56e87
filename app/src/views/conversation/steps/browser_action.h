#pragma once
// A page script of `browser_run` read as text, never run: each call of a `page` method or of
// `sleep` becomes one browser step, in the order the calls stand, told from the method's name
// and its literal arguments, with a short comment after the call carried into its sentence.
#include "app/src/views/conversation/steps/browser_steps.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

std::vector<BrowserStep> describe_browser_action(std::string_view code);

// The number written after `key:` in a call's arguments ("x" in "{ x: 10 }"), else none.
std::optional<double> number_after_key(std::string_view arguments, std::string_view key);

}  // namespace app
