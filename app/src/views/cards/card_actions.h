#pragma once
// The four key actions of the permission and question cards, and their default keys: Enter
// and Escape act on a card only while the keyboard focus is inside it.
#include "ui/src/action.h"
#include "ui/src/keymap.h"

#include <vector>

namespace app {

UI_ACTION(permission, AllowOnce);
UI_ACTION(permission, DenyPermission);
UI_ACTION(question, SubmitQuestion);
UI_ACTION(question, DismissQuestion);

std::vector<ui::KeyBinding> permission_question_key_bindings();

}  // namespace app
