/*
 * Expands each row of the action table into one push_back, so the names come out in row order.
 */
#include "app/src/core/actions.h"

namespace app {

std::vector<std::string_view> application_action_names() {
  std::vector<std::string_view> names;
#define QV_UI_ACTION_NAME(ns, Name) names.push_back(ns::Name::kName);
  QV_UI_ACTION_ROWS(QV_UI_ACTION_NAME)
#undef QV_UI_ACTION_NAME
  return names;
}

}  // namespace app
