/*
 * Starts the opener and reports only a failure to start; how it exits is discarded.
 */
#include "platform/src/desktop_open.h"

#include "platform/src/process.h"

#include <thread>

namespace platform {

std::expected<void, IoError> open_with_desktop(const std::string& url) {
  auto child =
      spawn_process(ChildCommand{"xdg-open", {url}, std::nullopt, Stdio::Null, Stdio::Null});
  if (!child) return std::unexpected(child.error());
  // The thread owns the child, so it can outlive this call.
  std::thread([opener = std::move(*child)]() mutable { (void)opener.wait(); }).detach();
  return {};
}

}  // namespace platform
