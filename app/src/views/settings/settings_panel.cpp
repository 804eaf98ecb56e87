/*
 * Draws the settings panel from `shown`, which is handed over before each draw: a column of tabs
 * beside the rows of one section. A press does not change `shown`; it emits a SettingsEvent, and
 * the window answers by running a command, keeping the chosen section or closing the panel, so the
 * result appears on a later draw. One number, the section's index, ties together the tab, its row
 * in kSections and the builder of its body. The controls are registered through `controls`, which
 * render dereferences, so it must be set before the first draw.
 */
#include "app/src/views/settings/settings_panel.h"

#include "app/src/core/actions.h"
#include "app/src/model/key_labels.h"
#include "app/src/model/keymap.h"
#include "app/src/model/permission_mode_label.h"
#include "app/src/model/plugin_list.h"
#include "app/src/settings/theme.h"
#include "app/src/values/app_version.h"
#include "app/src/views/accessible.h"
#include "app/src/views/controls.h"
#include "app/src/views/overlays/overlay_focus.h"
#include "app/src/views/palette/key_cap.h"
#include "app/src/views/settings/settings_commands.h"
#include "app/src/views/settings/settings_rows.h"
#include "app/src/widgets/a11y/a11y_registry.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <type_traits>

namespace app {

namespace {

struct SectionRow {
  std::string_view key, label;
  Icon icon;
  std::string_view description;
};

// The order is a contract: render reads a row by the section's index and casts the same index to
// SettingsSection, so each row must stand at the place of its enumerator. Swap two rows here
// alone, and a tab would show one section's title over the other's body.
constexpr std::array<SectionRow, kSettingsSectionCount> kSections = {{
    {"general", "General", Icon::SlidersHorizontal, "Appearance, type and how the app behaves."},
    {"account", "Account", Icon::KeyRound, "The model providers the Quelvarine server can use."},
    {"models", "Models", Icon::Sparkles, "The model for the next turn, served by Quelvarine."},
    {"permissions", "Permissions", Icon::Shield,
     "What Quelvarine can do without asking, in this session."},
    {"mcp", "MCP servers", Icon::Server, "Tools from MCP servers, as the server reports them."},
    {"plugins", "Plugins", Icon::Puzzle, "Installed Quelvarine plugins."},
    {"status", "Status", Icon::Activity, "The Quelvarine server this app started."},
    {"shortcuts", "Keyboard shortcuts", Icon::Keyboard, "Everything you can do without the mouse."},
    {"about", "About", Icon::Info, "The quelvarine desktop app."},
}};

using Cx = ui::Context<SettingsOverlay>;

// A press that changes something tells the window the one command it runs.
auto chooses(RootCommand command) {
  // The closure owns its command and copies it into each event, since a drawn control can be
  // pressed more than once. Its event parameter is generic, so it fits whatever kind of press the
  // control reports.
  return [command = std::move(command)](SettingsOverlay&, const auto&, ui::Window&, Cx& cx) {
    cx.emit(SettingsEvent{SettingsCommandChosen{command}});
  };
}

// A press that leads to another overlay: the window closes the panel, then opens that one, so
// that never both are open.
auto hands_over(RootCommand open) {
  // The event's type makes the difference from `chooses`: SettingsHandedOver is the one
  // on_settings_event answers with a close before the command. An opener sent through `chooses`
  // would get no such close.
  return [open = std::move(open)](SettingsOverlay&, const auto&, ui::Window&, Cx& cx) {
    cx.emit(SettingsEvent{SettingsHandedOver{open}});
  };
}

ui::Div rows_list() { return ui::div().flex().flex_col(); }

// The member pointer both reads the value to draw and goes into the command, so the switch and
// what it changes can't drift apart. It works on `shown.settings` because that type is AppSettings
// or derives from it.
ui::Div switch_row(SettingsOverlay& o, Cx& cx, const ViewColors& c, std::string title,
                   std::string description, std::string id, bool AppSettings::*setting) {
  const bool on = o.shown.settings.*setting;
  // Made before the row, because the next statement moves `title` away.
  const ControlInfo info{id, title, 400, "switch"};
  // The command carries the value wanted, !on as of this draw, and not a request to flip: with the
  // setting on, two presses before the next draw both send false.
  return std::move(settings_row(c, std::move(title), std::move(description), false))
      .child(accessible_control(settings_toggle(id, on, c), *o.controls, cx, c, info,
                                chooses(command::SetSetting{setting, !on})));
}

// Where the desktop cannot show notifications the row says why, and its switch is drawn off
// with nothing to press: the saved choice waits for a desktop that can.
ui::Div notifications_row(SettingsOverlay& o, Cx& cx, const ViewColors& c) {
  static constexpr std::string_view kTitle = "Notifications";
  static constexpr std::string_view kId = "settings-notifications";
  const std::optional<std::string>& off = o.shown.notifications_off;
  if (!off)
    return switch_row(o, cx, c, std::string(kTitle),
                      "Tell me when a turn finishes or needs an answer.", std::string(kId),
                      &AppSettings::notifications);
  // This toggle doesn't pass through accessible_control, so no command is tied to it, and it is
  // drawn as off whatever the saved setting is.
  return std::move(settings_row(c, std::string(kTitle), notifications_off_text(*off), false))
      .child(settings_toggle(std::string(kId), false, c).opacity(0.5f).cursor_default());
}

// A choice's value sets the setting to `offset` more than it: the theme's choices are its
// enumerators, the font's S, M and L are 14, 15 and 16.
template <auto Setting>
auto pick(std::uint8_t offset) {
  using T = std::remove_cvref_t<decltype(AppSettings{}.*Setting)>;
  // The sum is cast back to the setting's own type, found from the member pointer: M in the font
  // row sends 1 + 14 = 15, while Dark in the theme row sends 2 + 0 = 2. The choice numbers and the
  // offset belong together; change one alone and the stored value shifts.
  return [offset](std::uint8_t value, Cx& cx) {
    cx.emit(SettingsEvent{
        SettingsCommandChosen{command::SetSetting{Setting, static_cast<T>(value + offset)}}});
  };
}

// A segmented choice needs a way in and a way back: `font_size_choice` turns the stored size into
// the number to mark, and `pick` turns the pressed number into a size, so 16 marks 2 and pressing
// 2 sends 16. The theme's numbers are its enumerators, so they can stand out of order on screen.
ui::AnyElement general(SettingsOverlay& o, Cx& cx, const ViewColors& c) {
  const SettingsView& s = o.shown.settings;
  return rows_list()
      .child(
          std::move(settings_row(c, "Theme", "Follow the system, or pin a theme.", true))
              .child(segmented_choice("settings-theme", {{1, "Light"}, {2, "Dark"}, {0, "System"}},
                                      static_cast<std::uint8_t>(s.theme), c, *o.controls, cx,
                                      pick<&AppSettings::theme>(0))))
      .child(std::move(settings_row(c, "Font size", "Scales the whole interface.", false))
                 .child(segmented_choice("settings-font", {{0, "S"}, {1, "M"}, {2, "L"}},
                                         font_size_choice(s.font_size), c, *o.controls, cx,
                                         pick<&AppSettings::font_size>(14))))
      .child(notifications_row(o, cx, c))
      .child(switch_row(o, cx, c, "Keep computer awake",
                        "While a turn is running, the computer doesn't sleep.",
                        "settings-keep-awake", &AppSettings::keep_awake))
      .child(switch_row(o, cx, c, "Check for updates",
                        "Look for a new version when the app starts and once a day.",
                        "settings-check-updates", &AppSettings::check_updates));
}

ui::AnyElement account(SettingsOverlay& o, Cx& cx, const ViewColors& c) {
  // `std::move(list).child(...)` adds to the list in place and its result is dropped: the move is
  // just a cast for the builder's call, and `list` is used again for the next row. The other
  // sections build their lists the same way.
  ui::Div list = rows_list();
  const auto& providers = o.shown.providers;
  for (std::size_t n = 0; n < providers.size(); ++n)
    std::move(list).child(
        std::move(settings_row(c, providers[n].name, providers[n].id, n == 0))
            .child(choice_pill(c, providers[n].connected ? "Connected" : "Not connected",
                               providers[n].connected)));
  // Until the engine's list arrives, no count is known: none is shown as none.
  if (providers.empty())
    std::move(list).child(settings_empty_text(
        c, o.shown.providers_loaded ? "No providers reported yet." : "Loading…"));
  return ui::div()
      .flex()
      .flex_col()
      .gap(ui::rems(1))
      .child(ui::div()
                 .flex()
                 .items_center()
                 .justify_between()
                 .child(ui::div()
                            .text_size(c.text_size(13))
                            .font_weight(ui::FontWeight::Medium)
                            .child(ui::text("Providers")))
                 .child(accessible_control(
                     settings_button("settings-providers", "Connect a provider…", c), *o.controls,
                     cx, c, {"settings-providers", "Connect a provider…"},
                     hands_over(command::OpenProviders{}))))
      .child(std::move(list));
}

// The hover colour is copied into the closure, because `c` refers to colours that live in render's
// frame, while the style closure is handed to the element.
ui::Div clickable(ui::Div row, std::string id, const ViewColors& c) {
  return std::move(row).id(std::move(id)).cursor_pointer().hover([h = c.hover_overlay](auto s) {
    return s.bg(h);
  });
}

ui::AnyElement models(SettingsOverlay& o, Cx& cx, const ViewColors& c) {
  const SettingsView& s = o.shown.settings;
  if (s.models.empty()) return settings_empty_text(c, "No models reported yet.");
  ui::Div list = rows_list();
  for (std::size_t n = 0; n < s.models.size(); ++n) {
    const ModelEntry& m = s.models[n];
    const std::string id = "settings-model-" + m.id;
    // `s.model` is tested before it is read, so with no model chosen no row gets the pill. The
    // current row stays a control too, and pressing it sends ChooseModel for the model already in
    // use.
    std::move(list).child(accessible_control(
        clickable(settings_row(c, m.name, fmt::format("{} · {}", m.provider, m.id), n == 0), id, c)
            .when(s.model && *s.model == m.id,
                  [&](ui::Div d) { return std::move(d).child(choice_pill(c, "Current", true)); }),
        *o.controls, cx, c, {id, m.name}, chooses(command::ChooseModel{m.id})));
  }
  return list;
}

ui::AnyElement permissions(SettingsOverlay& o, Cx& cx, const ViewColors& c) {
  ui::Div list = rows_list();
  bool first = true;
  for (const PermissionModeRow& mode : menu_permission_modes()) {
    // One number does two jobs: it picks the mode's name for the element id and travels in the
    // command. The enumerators must therefore follow the order of kPermissionModeNames and stay
    // within its length.
    const auto value = static_cast<std::uint8_t>(mode.mode);
    const std::string id = fmt::format("settings-mode-{}", blocking::kPermissionModeNames[value]);
    std::move(list).child(accessible_control(
        clickable(settings_row(c, std::string(mode.label), std::string(mode.description), first),
                  id, c)
            .when(o.shown.settings.permission_mode == mode.mode,
                  [&](ui::Div d) { return std::move(d).child(choice_pill(c, "Current", true)); }),
        *o.controls, cx, c, {id, std::string(mode.label)},
        chooses(command::SetPermissionMode{value})));
    first = false;
  }
  return list;
}

ui::AnyElement mcp(SettingsOverlay& o, Cx& cx, const ViewColors& c) {
  ui::Div list = rows_list();
  const auto& servers = o.shown.mcp_servers;
  for (std::size_t n = 0; n < servers.size(); ++n) {
    // Works on a copy: underscores become spaces for the pill's text, so needs_auth would read
    // "needs auth", while the test for "connected" below still looks at the server's own string.
    std::string status = servers[n].status;
    std::replace(status.begin(), status.end(), '_', ' ');
    std::move(list).child(std::move(settings_row(c, servers[n].name, servers[n].error, n == 0))
                              .child(choice_pill(c, status, servers[n].status == "connected")));
  }
  if (servers.empty()) std::move(list).child(settings_empty_text(c, "No MCP servers configured."));
  return ui::div()
      .flex()
      .flex_col()
      .gap(ui::rems(1))
      .child(std::move(list))
      .child(ui::div().flex().child(accessible_control(
          settings_button("settings-mcp", "Manage servers…", c), *o.controls, cx, c,
          {"settings-mcp", "Manage servers…"}, hands_over(command::OpenMcp{}))));
}

ui::AnyElement plugins(SettingsOverlay& o, Cx& cx, const ViewColors& c) {
  ui::Div list = rows_list();
  const auto& installed = o.shown.plugins;
  for (std::size_t n = 0; n < installed.size(); ++n) {
    std::string subtitle = plugin_subtitle(installed[n]);
    // Left without a value when the subtitle is empty, so that the row is told there is no
    // description instead of being handed one with no words in it.
    std::optional<std::string> description;
    if (!subtitle.empty()) description = std::move(subtitle);
    std::move(list).child(
        std::move(settings_row(c, installed[n].name, std::move(description), n == 0))
            .child(choice_pill(c, installed[n].enabled ? "Enabled" : "Disabled",
                               installed[n].enabled)));
  }
  if (installed.empty()) std::move(list).child(settings_empty_text(c, "No plugins installed."));
  return ui::div()
      .flex()
      .flex_col()
      .gap(ui::rems(1))
      .child(std::move(list))
      .child(ui::div().flex().child(accessible_control(
          settings_button("settings-plugins", "Plugins and skills…", c), *o.controls, cx, c,
          {"settings-plugins", "Plugins and skills…"}, hands_over(command::OpenPlugins{}))));
}

ui::AnyElement status(const SettingsShown& shown, const ViewColors& c) {
  const ServerState& server = shown.server;
  // Both tables are read by an enumerator's number, so they must keep the order and length of
  // their enums: server status 1 reads "Running", and a fourth status would need a fourth text
  // here, or the read would go past the end.
  static constexpr std::array<std::string_view, 3> kServer = {"Starting", "Running", "Not running"};
  static constexpr std::array<std::string_view, 3> kSource = {"From KVO_CLI_BIN", "Bundled",
                                                              "Installed CLI"};
  const auto& engine = server.engine;
  const auto& servers = shown.mcp_servers;
  // With two servers of three connected the pill reads "2 of 3 connected". With no servers it
  // reads "0 of 0 connected" and its flag is false, as that takes at least one.
  const auto connected = std::count_if(servers.begin(), servers.end(), [](const McpServerEntry& s) {
    return s.status == "connected";
  });
  // The count is shown once the list has loaded; before that the pill holds "…", since a 0 would
  // look like an answer.
  const auto providers = std::count_if(shown.providers.begin(), shown.providers.end(),
                                       [](const ProviderEntry& p) { return p.connected; });
  const auto status_index = static_cast<std::size_t>(server.status);
  return rows_list()
      .child(std::move(settings_row(c, "Server", server.error, true))
                 .child(choice_pill(c, std::string(kServer[status_index]), status_index == 1)))
      .child(
          std::move(settings_row(c, "Engine",
                                 engine && engine->path ? *engine->path : "No engine found", false))
              .when(engine.has_value(),
                    [&](ui::Div d) {
                      // The lambda reads `engine->source` without a test of its own and relies on
                      // `when` calling it just where the engine has a value.
                      return std::move(d).child(choice_pill(
                          c, std::string(kSource[static_cast<std::size_t>(engine->source)]),
                          false));
                    }))
      .child(std::move(settings_row(c, "MCP servers", std::nullopt, false))
                 .child(choice_pill(c, fmt::format("{} of {} connected", connected, servers.size()),
                                    connected >= 1)))
      .child(std::move(settings_row(c, "Providers", std::nullopt, false))
                 .child(choice_pill(c,
                                    shown.providers_loaded ? fmt::format("{} connected", providers)
                                                           : std::string("…"),
                                    false)));
}

ui::AnyElement shortcuts(const ViewColors& c, const Theme& theme) {
  const KeyCapLook look = shortcut_key_cap_look(c, theme.mono_font);
  ui::Div list = rows_list();
  bool first = true;
  for (const KeyCommand& command : key_commands()) {
    // Skipped before `first` is touched, so if the table opens with such commands, the first row
    // drawn still goes without a line on top.
    if (command.group == KeyCommandGroup::FocusedControl) continue;
    ui::Div caps = ui::div().flex().items_center().gap(ui::rems(0.25f));
    // Just the first of a command's key bindings is drawn, with one cap for each of its labels.
    // The test guards front(), which must not be called on an empty list; a command with no keys
    // keeps its row, without caps.
    if (!command.ctrl_keys.empty())
      for (std::string& label : keystroke_labels(command.ctrl_keys.front()))
        std::move(caps).child(key_cap(std::move(label), look));
    std::move(list).child(
        ui::div()
            .flex()
            .flex_none()
            .items_center()
            .justify_between()
            .gap(ui::rems(0.75f))
            .h(ui::px(38))
            .px(ui::px(15))
            .when(
                !first,
                [&](ui::Div d) { return std::move(d).border_t_1().border_color(c.border_subtle); })
            .child(ui::div()
                       .flex_1()
                       .min_w_0()
                       .truncate()
                       .text_size(c.text_size(13))
                       .child(ui::text(std::string(command.title))))
            .child(std::move(caps)));
    first = false;
  }
  return list;
}

ui::AnyElement about(const SettingsShown& shown, const ViewColors& c, const Theme& theme) {
  const auto& engine = shown.server.engine;
  // A missing engine is tested first, so the later arm can read `engine->source`. A source other
  // than Bundled counts as the CLI, so an engine from KVO_CLI_BIN and an installed one both read
  // "Quelvarine CLI".
  const std::string backend = !engine ? "Quelvarine"
                              : engine->source == EngineSource::Bundled
                                  ? "Bundled Quelvarine engine"
                                  : "Quelvarine CLI";
  return ui::div()
      .flex()
      .flex_col()
      .gap(ui::rems(1))
      .p(ui::px(20))
      .child(ui::div()
                 .flex()
                 .flex_col()
                 .child(ui::div()
                            .font_family(std::string(theme.serif_font))
                            .text_size(c.text_size(19))
                            .child(ui::text("quelvarine")))
                 .child(ui::div()
                            .text_size(c.text_size(11.5f))
                            .text_color(c.muted_text)
                            .child(ui::text(fmt::format("Desktop app · version {}", kAppVersion)))))
      .child(ui::div()
                 .text_size(c.text_size(12.5f))
                 .text_color(c.muted_text)
                 .child(ui::text("Every turn runs through the Quelvarine server, in the folder you "
                                 "pick. Permissions, edits, worktrees and usage are real.")))
      .child(ui::div()
                 .flex()
                 .gap(ui::rems(0.5f))
                 .child(info_chip(c, "Runtime",
                                  fmt::format("{} · our own GPU-style UI toolkit", kCxxStandard)))
                 .child(info_chip(c, "Backend", backend)));
}

ui::AnyElement section_body(SettingsOverlay& o, SettingsSection section, Cx& cx,
                            const ViewColors& c, const Theme& theme) {
  // Each case returns and there is no default, so a compiler that warns about switches can point
  // at an enumerator added without a section. The return below the switch serves a number that
  // matches no case, and draws General.
  switch (section) {
    case SettingsSection::General: return general(o, cx, c);
    case SettingsSection::Account: return account(o, cx, c);
    case SettingsSection::Models: return models(o, cx, c);
    case SettingsSection::Permissions: return permissions(o, cx, c);
    case SettingsSection::Mcp: return mcp(o, cx, c);
    case SettingsSection::Plugins: return plugins(o, cx, c);
    case SettingsSection::Status: return status(o.shown, c);
    case SettingsSection::Shortcuts: return shortcuts(c, theme);
    case SettingsSection::About: return about(o.shown, c, theme);
  }
  return general(o, cx, c);
}

ui::AnyElement settings_tab_button(SettingsOverlay& o, std::size_t n, Cx& cx, const ViewColors& c) {
  const SectionRow& row = kSections[n];
  const bool current = o.shown.section == n;
  const std::string id = fmt::format("settings-tab-{}", row.key);
  // `n` is captured by value because the closure runs after the loop in render has ended.
  auto select = [n](SettingsOverlay&, const auto&, ui::Window&, Cx& x) {
    x.emit(SettingsEvent{SettingsSectionChosen{static_cast<std::uint8_t>(n)}});
  };
  // The two `when` calls test opposite conditions, so a tab gets either the fill of the current
  // one or the hover of the others. The current tab can still be pressed and sends its own section
  // again.
  return accessible_control(
      ui::div()
          .id(id)
          .flex()
          .flex_none()
          .items_center()
          .gap(ui::px(10))
          .h(ui::px(33))
          .px(ui::px(10))
          .rounded(ui::px(8))
          .text_size(c.text_size(15))
          .text_color(c.text)
          .cursor_pointer()
          .when(current, [&](ui::Div d) { return std::move(d).bg(c.border); })
          .when(!current,
                [&](ui::Div d) {
                  return std::move(d).hover([h = c.hover_overlay](auto s) { return s.bg(h); });
                })
          .child(icon(row.icon, 16, current ? c.text : c.muted_text))
          .child(ui::div().whitespace_nowrap().child(ui::text(std::string(row.label)))),
      *o.controls, cx, c, {id, std::string(row.label), 400, "tab"}, select);
}

}  // namespace

// The way back from the offset of 14 in `pick`: 14 gives 0, 15 gives 1 and 16 gives 2. Sizes
// outside the three land on the nearest end, so 12 marks S and 20 marks L, and some choice is
// marked for any stored value.
std::uint8_t font_size_choice(std::uint8_t font_size) {
  return font_size < 15 ? 0 : font_size == 15 ? 1 : 2;
}

ui::AnyElement SettingsOverlay::render(ui::Window& window, Cx& cx) {
  const Theme theme = theme_or_default(cx.app(), appearance_of(window.appearance()));
  const ViewColors c = view_colors(theme);
  // Clamped before it is used as an index: a kept section past the end falls on the last, so with
  // nine sections 12 becomes 8. Title, description and body use this one number, so they agree.
  const std::size_t current = std::min<std::size_t>(shown.section, kSettingsSectionCount - 1);
  const SectionRow& row = kSections[current];
  // One closure for the three ways out: the CloseSettings action, the close button and a press on
  // the backdrop. It just emits the event; the window does the closing.
  auto close = [](SettingsOverlay&, const auto&, ui::Window&, Cx& x) {
    x.emit(SettingsEvent{SettingsDismissed{}});
  };
  // A press inside the panel would otherwise go on up to the backdrop, whose own listener closes
  // the panel. It must answer to the same mouse button as that listener.
  auto keep = [](SettingsOverlay&, const auto&, ui::Window&, Cx& x) { x.stop_propagation(); };

  // 212 wide, wider where a tab's label needs it (a larger font size): a label is never cut.
  ui::Div nav = ui::div()
                    .flex()
                    .flex_col()
                    .flex_none()
                    .min_w(ui::px(212))
                    .h_full()
                    .py(ui::px(12))
                    .px(ui::px(14))
                    .gap(ui::px(1))
                    .border_r_1()
                    .border_color(c.border)
                    .bg(c.background)
                    .rounded_bl(ui::px(13));
  for (std::size_t n = 0; n < kSettingsSectionCount; ++n)
    std::move(nav).child(settings_tab_button(*this, n, cx, c));

  // The panel asks for 1000 by 800 but takes at most 0.82 of the width and 0.84 of the height
  // there is: in a space of 1100 by 900 it is 902 by 756. A section taller than what is left
  // scrolls in its own column, which min_h_0 on the row around it allows to be smaller than its
  // content.
  ui::Div panel =
      overlay_keyboard(ui::div().id("settings"), *controls, Overlay::Settings, focus)
          .flex()
          .flex_col()
          .w(ui::px(1000))
          .h(ui::px(800))
          .max_w(ui::relative(0.82f))
          .max_h(ui::relative(0.84f))
          .rounded(ui::px(14))
          .border_1()
          .border_color(c.border_subtle)
          .overflow_hidden()
          .bg(theme.dark ? c.surface_subtle : c.surface_raised)
          .shadow(ui::BoxShadow{
              ui::black().with_alpha(0.28f), {ui::px(0), ui::px(24)}, ui::px(70), ui::px(0)})
          .on_action<window::CloseSettings>(cx.listener(close))
          .on_mouse_down(ui::MouseButton::Left, cx.listener(keep))
          .child(
              ui::div()
                  .flex()
                  .flex_none()
                  .items_center()
                  .justify_between()
                  .h(ui::px(44))
                  .px(ui::px(16))
                  .border_b_1()
                  .border_color(c.border)
                  .child(ui::div()
                             .text_size(c.text_size(16))
                             .font_weight(ui::FontWeight::Semibold)
                             .child(ui::text("Settings")))
                  .child(accessible_control(icon_button("settings-close", {.size = 26,
                                                                           .radius = 6,
                                                                           .hover = c.hover_overlay,
                                                                           .icon = Icon::Close,
                                                                           .tint = c.muted_text}),
                                            *controls, cx, c, {"settings-close", "Close"}, close)))
          .child(ui::div()
                     .flex()
                     .flex_row()
                     .flex_1()
                     .min_h_0()
                     .child(std::move(nav))
                     .child(ui::div()
                                .id("settings-content")
                                .flex()
                                .flex_col()
                                .flex_1()
                                .min_w_0()
                                .h_full()
                                .pt(ui::px(14))
                                .pr(ui::px(24))
                                .pb(ui::px(16))
                                .pl(ui::px(16))
                                .overflow_y_scroll()
                                .child(ui::div()
                                           .text_size(c.text_size(16))
                                           .font_weight(ui::FontWeight::Semibold)
                                           .line_height(ui::relative(1.5f))
                                           .child(ui::text(std::string(row.label))))
                                .child(ui::div()
                                           .mb(ui::px(6))
                                           .text_size(c.text_size(13.5f))
                                           .line_height(ui::relative(1.4f))
                                           .text_color(c.muted_text)
                                           .child(ui::text(std::string(row.description))))
                                .child(section_body(*this, static_cast<SettingsSection>(current),
                                                    cx, c, theme))));
  // Reaches to all edges of its container and centres the panel. `occlude` keeps the pointer from
  // what lies underneath, so a press beside the panel closes it without also pressing something
  // below.
  return ui::div()
      .id("settings-backdrop")
      .absolute()
      .inset(ui::px(0))
      .flex()
      .items_center()
      .justify_center()
      .bg(c.scrim(0.35f))
      .occlude()
      .on_mouse_down(ui::MouseButton::Left, cx.listener(close))
      .child(std::move(panel));
}

}  // namespace app
