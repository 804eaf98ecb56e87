#pragma once
// A question's chosen answers: one choice replaces the others, or, where several may be chosen,
// toggles.
#include <string>
#include <vector>

namespace app {

void toggle_choice(std::vector<std::string>& list, const std::string& choice, bool several);

}  // namespace app
