#pragma once
// How a session's title is shown everywhere: engine-made titles read as their plain names.
#include <string>
#include <string_view>

namespace app {

std::string display_session_title(std::string_view title);

}  // namespace app
