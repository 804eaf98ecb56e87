#pragma once
// Desktop notifications: a title line and a body line, handed to the desktop's notification
// service over the session bus (org.freedesktop.Notifications).
#include <expected>
#include <string>
#include <string_view>

namespace platform {

// Waits until the service has taken the notification: why it could not be shown, else. Both
// texts are shown as written: where the service reads markup in the body, the body is escaped.
std::expected<void, std::string> show_desktop_notification(std::string_view title,
                                                           std::string_view body);

// Whether the desktop can show notifications at all: a session bus that answers (as the window
// system's start found it, when it asked) with a notification service on it; why not, else, in
// the words of `show_desktop_notification`.
std::expected<void, std::string> desktop_notifications_usable();

}  // namespace platform
