#pragma once
// A script the application writes at run time, made into a command for Windows PowerShell that
// carries the script as one encoded argument: no script file, no quoting of its text. The
// command is prepared, not started; callers may change its streams and creation flags first.
#include <cstdint>
#include <string_view>

#include "platform/src/process.h"

namespace quelvarine {

// The child gets no console window.
inline constexpr std::uint32_t kCreateNoWindow = 0x08000000;

struct ScriptCommand {
  platform::ChildCommand command;
  std::uint32_t creation_flags = kCreateNoWindow;
};

// "powershell.exe -NoLogo -NoProfile -NonInteractive -ExecutionPolicy Bypass -EncodedCommand
// <script as UTF-16LE in base64>".
ScriptCommand run_powershell_script(std::string_view script);

// The script's UTF-16 code units, low byte first, in standard base64 with padding.
std::string encode_powershell_command(std::string_view script);

}  // namespace quelvarine
