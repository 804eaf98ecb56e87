/*
 * Derives the keep-awake flag from the setting and the sessions' running state, then starts or
 * stops the helper only where its own state differs.
 */
#include "app/src/core/keep_awake_rule.h"

#include "app/src/model/app_model.h"
#include "platform/src/keep_awake.h"

#include <algorithm>

namespace app {

void follow_keep_awake(AppModel& model, platform::KeepAwakeHelper* helper) {
  model.keep_awake =
      model.settings.keep_awake && std::ranges::any_of(model.sessions, &SessionEntry::running);
  if (helper == nullptr) return;
  if (!model.keep_awake) {
    if (helper->started()) helper->stop();
  } else if (!helper->started()) {
    helper->start();
  }
}

}  // namespace app
