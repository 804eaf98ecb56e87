#pragma once
// The builders the settings panel is made of: the row pairing a title and a description with a
// control, the status pill, the bordered button, the switch, the empty-list line, the segmented
// choice and the label-and-value card. Only the segmented choice takes a press itself, each of
// its options a control the keys reach.
#include "app/src/views/view_colors.h"
#include "ui/src/div.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ui {
template <class T>
class Context;
}  // namespace ui

namespace app {

struct A11yRegistry;
struct SettingsOverlay;

ui::Div settings_row(const ViewColors& c, std::string title, std::optional<std::string> description,
                     bool first);
ui::AnyElement choice_pill(const ViewColors& c, std::string label, bool highlighted);
ui::Div settings_button(std::string id, std::string label, const ViewColors& c);
ui::Div settings_toggle(std::string id, bool on, const ViewColors& c);
ui::AnyElement settings_empty_text(const ViewColors& c, std::string text);

struct ChoiceOption {
  std::uint8_t value = 0;
  std::string label;
};
// Called with the value of the option pressed.
using OnPick = std::function<void(std::uint8_t, ui::Context<SettingsOverlay>&)>;
ui::AnyElement segmented_choice(const std::string& id_prefix,
                                const std::vector<ChoiceOption>& options,
                                std::optional<std::uint8_t> current, const ViewColors& c,
                                A11yRegistry& controls, ui::Context<SettingsOverlay>& cx,
                                OnPick on_pick);

ui::AnyElement info_chip(const ViewColors& c, std::string label, std::string value);

}  // namespace app
