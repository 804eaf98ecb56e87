/*
 * Each start function hands its work to a detached thread that owns what it captured, so the
 * caller returns at once and nothing joins the thread. Both paths are silent when the desktop
 * takes notifications.
 */
#include "app/src/work/notification_shower.h"

#include "app/src/messages/app_message.h"
#include "platform/src/notifications.h"

#include <cstdio>
#include <thread>

namespace app {

void show_notification(const NotificationEntry& entry, std::once_flag& told) {
  const auto shown = platform::show_desktop_notification(entry.title, entry.body);
  if (shown) return;
  std::call_once(told, [&] {
    std::fprintf(stderr, "desktop notifications cannot be shown: %s\n", shown.error().c_str());
  });
}

void start_notification_shower(NotificationEntry entry) {
  // Once for the run: every thread that shows one shares it.
  static std::once_flag told;
  // `told` is static and so not captured: the detached thread can still use it after this function
  // has returned.
  std::thread([entry = std::move(entry)] { show_notification(entry, told); }).detach();
}

void start_notifications_check(AppMessageSender sender) {
  std::thread([sender = std::move(sender)] {
    auto usable = platform::desktop_notifications_usable();
    if (usable) return;
    std::fprintf(stderr, "desktop notifications are off: %s\n", usable.error().c_str());
    send_app_message(sender, message::NotificationsOff{std::move(usable.error())});
  }).detach();
}

}  // namespace app
