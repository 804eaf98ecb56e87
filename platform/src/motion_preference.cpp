/*
 * Runs gsettings for one key and reads its printed answer; a failed run counts as no wish.
 */
#include "platform/src/motion_preference.h"

#include "platform/src/process.h"

#include <chrono>
#include <string_view>

namespace platform {

bool desktop_wants_less_motion() {
  auto done =
      run_process(ChildCommand{.program = "gsettings",
                               .args = {"get", "org.gnome.desktop.interface", "enable-animations"}},
                  std::chrono::milliseconds(1000));
  if (!done || done->timed_out || !done->status.success()) return false;
  std::string_view out = done->out;
  // The tool ends its line with a newline, so "false\n" is trimmed to "false" before comparing.
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ' || out.back() == '\r'))
    out.remove_suffix(1);
  return out == "false";
}

}  // namespace platform
