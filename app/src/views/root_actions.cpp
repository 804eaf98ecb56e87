#include "app/src/views/root_actions.h"

#include "app/src/core/actions.h"
#include "app/src/core/root.h"
#include "app/src/core/root_command.h"
#include "app/src/model/running_state.h"
#include "app/src/views/composer/choice_commands.h"
#include "app/src/views/composer/composer_field.h"
#include "app/src/views/overlays/overlay_commands.h"
#include "app/src/views/sidebar/delete_confirm.h"
#include "app/src/widgets/text_field/text_field_actions.h"
#include "ui/src/ui.h"

#include <string>

namespace app {

namespace {

RootCommand side_pane_toggle(const Root& root, const char* pane) {
  return command::ShowSidePane{root.model.panes.right == pane ? "none" : pane};
}

// Each row: the action and the command it runs.
template <class A, class Make>
ui::Div on_command(ui::Div frame, ui::Context<Root>& cx, Make make) {
  return std::move(frame).on_action<A>(
      cx.listener([make](Root& r, const A&, ui::Window& w, ui::Context<Root>& c) {
        run_root_command(r, make(r), w, c);
      }));
}

// The overlay's key opens it, or closes it when it is open.
template <class A, class Open, class Close>
ui::Div overlay_toggle(ui::Div frame, ui::Context<Root>& cx, Overlay overlay) {
  return on_command<A>(std::move(frame), cx, [overlay](const Root& r) {
    return overlay_open(r, overlay) ? RootCommand(Close{}) : RootCommand(Open{});
  });
}

bool printable(std::string_view text) {
  if (text.empty()) return false;
  for (unsigned char c : text)
    if (c < 32 || c == 127) return false;
  // C1 controls arrive as U+0080..U+009F: 0xC2 followed by 0x80..0x9F.
  for (std::size_t i = 0; i + 1 < text.size(); ++i)
    if (static_cast<unsigned char>(text[i]) == 0xC2 &&
        static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(text[i + 1]) <= 0x9F)
      return false;
  return true;
}

// Something covers the window or waits for an answer, and typed text belongs to it.
bool window_covered(const Root& root) {
  const AppModel& m = root.model;
  return m.palette.open || m.history.open || m.pending.permission || m.pending.question;
}

}  // namespace

bool escape_has_something_to_close(const Root& root) {
  const PickersState& p = root.view.pickers;
  return root.sessions.delete_confirm || root.sessions.row_menu || p.mode_menu_open ||
         p.model_picker || p.agent_picker;
}

void stop_on_escape(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  // An open menu, picker or confirmation takes escape before the running turn does.
  if (escape_has_something_to_close(root) || !running_active_session(root.model)) {
    cx.propagate();
    return;
  }
  run_root_command(root, command::Stop{}, window, cx);
}

void close_menus_on_escape(Root& root, ui::Context<Root>& cx) {
  PickersState& p = root.view.pickers;
  if (!p.mode_menu_open) return cx.propagate();
  // The menu held the keyboard: it goes back to the composer, so the next key still counts.
  p.mode_menu_open = false;
  p.focus_request = PickerFocus::Composer;
  cx.notify();
}

void cancel_on_escape(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  SessionControls& s = root.sessions;
  PickersState& p = root.view.pickers;
  if (s.delete_confirm || s.row_menu || p.mode_menu_open) {
    if (p.mode_menu_open) p.focus_request = PickerFocus::Composer;
    s.delete_confirm.reset();
    s.row_menu.reset();
    p.mode_menu_open = false;
  } else if (p.model_picker) {
    close_model_picker(root);
  } else if (p.agent_picker) {
    close_agent_picker(root);
  } else if (root.model.panes.right != "none") {
    run_root_command(root, command::ShowSidePane{"none"}, window, cx);
    return;
  } else {
    return;
  }
  cx.notify();
}

void type_to_compose(Root& root, const ui::KeyDownEvent& event, ui::Window& window,
                     ui::Context<Root>& cx) {
  const ui::Keystroke& key = event.keystroke;
  if (key.modifiers.control || key.modifiers.alt || key.modifiers.platform) return;
  // A key that types a character of its own name counts as that text when the platform gave none.
  const std::string text = key.key_char ? *key.key_char : key.key.size() == 1 ? key.key : "";
  if (!printable(text)) return;
  // Only the root itself, nothing, or a button the keyboard or a click left the focus on counts:
  // a focused field, menu or card keeps its own keys.
  const std::optional<ui::FocusHandle> focused = window.focused();
  const bool on_button = focused && !window.focused_input_handler() &&
                         a11y_control_id_for_focus(root.view.a11y, focused->id());
  if (focused && *focused != root.view.composer.root_focus && !on_button) return;
  if (window_covered(root)) return;
  if (!insert_into_composer(root, text, window, cx)) return;
  cx.stop_propagation();
}

// Ctrl+V with the keyboard on the window itself (as after start, before any click) pastes into
// the composer, as typing there types into it.
void paste_to_compose(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  const std::optional<ui::FocusHandle> focused = window.focused();
  if ((focused && *focused != root.view.composer.root_focus) || window_covered(root))
    return cx.propagate();
  if (!paste_into_composer(root, window, cx)) return cx.propagate();
}

ui::Div root_listeners(ui::Div frame, Root& root, ui::Context<Root>& cx) {
  std::move(frame).track_focus(root.view.composer.root_focus);
  std::move(frame).on_action<text_field::Paste>(
      cx.listener([](Root& r, const text_field::Paste&, ui::Window& w, ui::Context<Root>& c) {
        paste_to_compose(r, w, c);
      }));
  std::move(frame).on_action<composer::Stop>(
      cx.listener([](Root& r, const composer::Stop&, ui::Window& w, ui::Context<Root>& c) {
        stop_on_escape(r, w, c);
      }));
  std::move(frame).on_action<composer::CloseUsage>(
      cx.listener([](Root& r, const composer::CloseUsage&, ui::Window&, ui::Context<Root>& c) {
        close_menus_on_escape(r, c);
      }));
  std::move(frame).on_action<sidebar::CancelDelete>(
      cx.listener([](Root& r, const sidebar::CancelDelete&, ui::Window& w, ui::Context<Root>& c) {
        cancel_on_escape(r, w, c);
      }));
  std::move(frame).on_action<composer::StopDictation>(
      cx.listener([](Root& r, const composer::StopDictation&, ui::Window& w, ui::Context<Root>& c) {
        if (!r.model.dictation.active) return c.propagate();
        run_root_command(r, command::StopDictation{}, w, c);
      }));
  frame = on_command<sidebar::NewSession>(std::move(frame), cx,
                                          [](const Root&) { return command::NewSession{false}; });
  frame = on_command<sidebar::NewWorktreeSession>(
      std::move(frame), cx, [](const Root&) { return command::NewSession{true}; });
  frame = on_command<palette::TogglePalette>(std::move(frame), cx, [](const Root& r) {
    return r.model.palette.open ? RootCommand(command::ClosePalette{})
                                : RootCommand(command::OpenPalette{});
  });
  frame = overlay_toggle<sidebar::ShowSettings, command::OpenSettings, command::CloseSettings>(
      std::move(frame), cx, Overlay::Settings);
  frame = overlay_toggle<sidebar::ShowShortcuts, command::OpenShortcuts, command::CloseShortcuts>(
      std::move(frame), cx, Overlay::Shortcuts);
  frame = overlay_toggle<sidebar::ShowPlugins, command::OpenPlugins, command::ClosePlugins>(
      std::move(frame), cx, Overlay::Plugins);
  frame = overlay_toggle<sidebar::ShowMcp, command::OpenMcp, command::CloseMcp>(std::move(frame),
                                                                                cx, Overlay::Mcp);
  frame = overlay_toggle<sidebar::ShowSchedules, command::OpenSchedules, command::CloseSchedules>(
      std::move(frame), cx, Overlay::Schedules);
  frame = overlay_toggle<sidebar::ShowRemote, command::OpenRemote, command::CloseRemote>(
      std::move(frame), cx, Overlay::Remote);
  frame = on_command<sidebar::OpenHistory>(std::move(frame), cx,
                                           [](const Root&) { return command::OpenHistory{}; });
  frame = on_command<sidebar::ToggleChapters>(std::move(frame), cx,
                                              [](const Root&) { return command::OpenChapters{}; });
  frame = on_command<sidebar::ToggleDiff>(
      std::move(frame), cx, [](const Root& r) { return side_pane_toggle(r, "diff"); });
  frame = on_command<sidebar::ToggleTerminal>(
      std::move(frame), cx, [](const Root& r) { return side_pane_toggle(r, "terminal"); });
  frame = on_command<sidebar::ToggleTasks>(
      std::move(frame), cx, [](const Root& r) { return side_pane_toggle(r, "tasks"); });
  frame = on_command<sidebar::ToggleBrowser>(
      std::move(frame), cx, [](const Root& r) { return side_pane_toggle(r, "browser"); });
  frame = on_command<composer::ToggleDictation>(
      std::move(frame), cx, [](const Root&) { return command::ToggleDictation{}; });
  frame = on_command<a11y::FocusNext>(std::move(frame), cx,
                                      [](const Root&) { return command::FocusNext{}; });
  frame = on_command<a11y::FocusPrev>(std::move(frame), cx,
                                      [](const Root&) { return command::FocusPrevious{}; });
  frame = attach_composer_send(std::move(frame), cx);
  return std::move(frame).on_key_down(
      cx.listener([](Root& r, const ui::KeyDownEvent& e, ui::Window& w, ui::Context<Root>& c) {
        type_to_compose(r, e, w, c);
      }));
}

}  // namespace app
