#pragma once
// The settings panel as the root runs it: what the panel is handed of the model before it draws,
// and what the person does there run as the panel's own buttons ran it.
#include "app/src/views/settings/settings_panel.h"

#include <string>
#include <string_view>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;
namespace message {
struct NotificationsOff;
}

// The model's settings and lists as they stand, with the section the window keeps.
SettingsShown settings_shown(const Root& root);
// A tab keeps its section for the next opening; a control runs its command; a button that leads
// to another overlay closes the panel first.
void on_settings_event(Root& root, const SettingsEvent& event, ui::Window& window,
                       ui::Context<Root>& cx);
// The desktop cannot show notifications: none is started from then on, and the panel says why.
void handle_message(Root& root, message::NotificationsOff& m);
// What the window says where the desktop cannot show notifications, given why.
std::string notifications_off_text(std::string_view why);

}  // namespace app
