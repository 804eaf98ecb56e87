#include "platform/src/notifications.h"

namespace platform {

ChildCommand desktop_notification_command(std::string_view title, std::string_view body) {
  return ChildCommand{
      .program = "notify-send",
      .args = {"--app-name=Quelvarine", "--", std::string(title), std::string(body)},
      .out = Stdio::Null,
      .err = Stdio::Null};
}

void show_desktop_notification(std::string_view title, std::string_view body) {
  auto child = spawn_process(desktop_notification_command(title, body));
  if (child) (void)child->wait();
}

}  // namespace platform
