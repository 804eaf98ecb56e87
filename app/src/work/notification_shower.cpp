#include "app/src/work/notification_shower.h"

#include "platform/src/notifications.h"

#include <thread>

namespace app {

void start_notification_shower(NotificationEntry entry) {
  std::thread([entry = std::move(entry)] {
    platform::show_desktop_notification(entry.title, entry.body);
  }).detach();
}

}  // namespace app
