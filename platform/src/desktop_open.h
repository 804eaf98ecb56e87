#pragma once
// Handing a web address to the desktop's opener, which starts the person's browser.
#include "platform/src/io_error.h"

#include <expected>
#include <string>

namespace platform {

// Starts `xdg-open` with the address as its one argument; the opener is waited for on a thread
// of its own, so the caller never blocks on it.
std::expected<void, IoError> open_with_desktop(const std::string& url);

}  // namespace platform
