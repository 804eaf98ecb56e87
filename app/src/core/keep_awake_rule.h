#pragma once
// While the keep-awake setting is on and a turn runs in some session, the machine is kept
// awake; the helper follows that rule at every refresh.
namespace platform {
class KeepAwakeHelper;
}

namespace app {

struct AppModel;

// Sets the model's keep-awake flag and starts or stops the helper to match (none: only the
// flag). A helper that failed to start is not tried again until the rule has stopped it once.
void follow_keep_awake(AppModel& model, platform::KeepAwakeHelper* helper);

}  // namespace app
