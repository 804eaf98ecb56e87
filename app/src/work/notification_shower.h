#pragma once
// Shows a recorded notification on the desktop from a thread of its own, so the UI thread never
// waits for the notification service.
#include "app/src/messages/app_message_kinds.h"
#include "app/src/model/model_records.h"

#include <mutex>

namespace app {

void start_notification_shower(NotificationEntry entry);

// Asks once, on a thread of its own, whether the desktop can show notifications at all; when it
// cannot, says why on standard error and posts NotificationsOff.
void start_notifications_check(AppMessageSender sender);

// The shower's body: shows the entry and waits for the desktop to take it. The first
// notification of `told`'s life that cannot be shown says why on standard error; later ones are
// silent, as the desktop would only say the same again.
void show_notification(const NotificationEntry& entry, std::once_flag& told);

}  // namespace app
