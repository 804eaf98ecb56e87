#pragma once
// Desktop notifications: a title line and a body line shown by the desktop's notification
// service through `notify-send`, its arguments as separate strings, never through a shell.
#include "platform/src/process.h"

#include <string_view>

namespace platform {

// The command that shows the notification; "--" ends the options, so a title that begins with
// a dash is still shown as text.
ChildCommand desktop_notification_command(std::string_view title, std::string_view body);

// Runs the command and waits for it to end; every failure (no notify-send, no notification
// service) is ignored.
void show_desktop_notification(std::string_view title, std::string_view body);

}  // namespace platform
