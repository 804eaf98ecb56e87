/*
 * Expands the same action tables twice, once into a list of names and once into type
 * registrations, so a row added to a table reaches both. Key command actions come from calls of
 * their own, last in each function.
 */
#include "app/src/core/actions.h"

#include "app/src/model/keymap.h"
#include "app/src/views/browser/browser_pane.h"
#include "app/src/views/cards/card_actions.h"
#include "app/src/views/composer/agent_picker.h"
#include "app/src/views/sidebar/delete_confirm.h"
#include "app/src/widgets/text_field/text_field_actions.h"

namespace app {

std::vector<std::string_view> application_action_names() {
  std::vector<std::string_view> names;
// These tables give a namespace and a name, while text field rows give a name and an operation,
// hence the second macro with text_field written in.
#define QV_UI_ACTION_NAME(ns, Name) names.push_back(ns::Name::kName);
  QV_UI_ACTION_ROWS(QV_UI_ACTION_NAME)
  QV_VIEW_ACTION_ROWS(QV_UI_ACTION_NAME)
#undef QV_UI_ACTION_NAME
#define QV_TEXT_FIELD_ACTION_NAME(Name, op) names.push_back(text_field::Name::kName);
  QV_TEXT_FIELD_ACTION_ROWS(QV_TEXT_FIELD_ACTION_NAME)
#undef QV_TEXT_FIELD_ACTION_NAME
  for (std::string_view name : key_command_action_names()) names.push_back(name);
  return names;
}

void register_application_actions() {
#define QV_REGISTER_UI_ACTION(ns, Name) ui::register_action<ns::Name>();
  QV_UI_ACTION_ROWS(QV_REGISTER_UI_ACTION)
  QV_VIEW_ACTION_ROWS(QV_REGISTER_UI_ACTION)
#undef QV_REGISTER_UI_ACTION
#define QV_REGISTER_TEXT_FIELD_ACTION(Name, op) ui::register_action<text_field::Name>();
  QV_TEXT_FIELD_ACTION_ROWS(QV_REGISTER_TEXT_FIELD_ACTION)
#undef QV_REGISTER_TEXT_FIELD_ACTION
  register_key_command_actions();
}

}  // namespace app
