/*
 * Turns each key table row into a binding that carries the text field's key context, then hands
 * the whole list to the application in one call.
 */
#include "app/src/widgets/text_field/text_field_actions.h"
#include "ui/src/app.h"

namespace app {

std::vector<ui::KeyBinding> text_field_key_bindings() {
  std::vector<ui::KeyBinding> bindings;
#define QV_TEXT_FIELD_BIND(keys, Name) \
  bindings.push_back(ui::KeyBinding::of<text_field::Name>(keys, kTextFieldContext));
  QV_TEXT_FIELD_KEY_ROWS(QV_TEXT_FIELD_BIND)
#undef QV_TEXT_FIELD_BIND
  return bindings;
}

void install_text_field_key_bindings(ui::App& app) { app.bind_keys(text_field_key_bindings()); }

}  // namespace app
