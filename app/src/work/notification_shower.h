#pragma once
// Shows a recorded notification on the desktop from a thread of its own, so the UI thread never
// waits for the notification service.
#include "app/src/model/model_records.h"

namespace app {

void start_notification_shower(NotificationEntry entry);

}  // namespace app
