#include "app/src/core/save_state.h"

#include "app/src/core/root.h"
#include "app/src/model/collect_settings.h"

namespace app {

void save_state(Root& root) {
  if (root.settings) root.settings->send(collect_settings_file(root.model));
}

}  // namespace app
