/*
 * Ties Enter and Escape to the card actions; the second string must equal the key_context a card
 * sets on its element, as the permission card does, or the key finds no action.
 */
#include "app/src/views/cards/card_actions.h"

namespace app {

std::vector<ui::KeyBinding> permission_question_key_bindings() {
  std::vector<ui::KeyBinding> bindings;
  bindings.push_back(ui::KeyBinding::of<permission::AllowOnce>("enter", "PermissionCard"));
  bindings.push_back(ui::KeyBinding::of<permission::DenyPermission>("escape", "PermissionCard"));
  bindings.push_back(ui::KeyBinding::of<question::SubmitQuestion>("enter", "QuestionCard"));
  bindings.push_back(ui::KeyBinding::of<question::DismissQuestion>("escape", "QuestionCard"));
  return bindings;
}

}  // namespace app
