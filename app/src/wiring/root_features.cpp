// The root's features, made and dropped where every feature's type is known: the root's header
// only declares them, so no feature's header reaches the files that include the root.
#include "app/src/browser/browser_tabs.h"
#include "app/src/core/browser_tool_state.h"
#include "app/src/core/cdp_state.h"
#include "app/src/core/changes_state.h"
#include "app/src/core/rail_state.h"
#include "app/src/core/root.h"
#include "app/src/core/tasks_state.h"
#include "app/src/dictation/dictation_run.h"
#include "app/src/schedule/schedules_state.h"
#include "app/src/terminal/terminal_state.h"
#include "app/src/update/updates_state.h"
#include "app/src/views/overlays/history_feature.h"
#include "app/src/views/remote/remote_feature.h"

#include <memory>
#include <utility>

namespace app {

Root::Root(AppModel model, AppMessageSender sender)
    : model(std::move(model)),
      sender(std::move(sender)),
      rail(std::make_unique<RailState>()),
      changes(std::make_unique<ChangesState>()),
      terminal(std::make_unique<TerminalState>()),
      schedules(std::make_unique<SchedulesState>()),
      remote(std::make_unique<RemoteFeature>()),
      history(std::make_unique<HistoryFeature>()),
      browser(std::make_unique<BrowserTabs>()),
      updates(std::make_unique<UpdatesState>()),
      dictation(std::make_unique<DictationRun>()),
      browser_tools(std::make_unique<BrowserToolState>()),
      devtools(std::make_unique<DevToolsState>()),
      task_panes(std::make_unique<TasksViewState>()) {}
Root::Root(Root&&) noexcept = default;
Root& Root::operator=(Root&&) noexcept = default;
Root::~Root() = default;

}  // namespace app
