/*
 * Binds the root element's key actions to root commands. Most actions go through on_command, which
 * builds a command from the root's state when the action fires and passes it to run_root_command;
 * overlay_toggle adds the choice between opening and closing. Paste and StopDictation have their
 * own listeners because they may have nothing to do, and then they propagate the action.
 * root_listeners threads one Div through all of these steps and returns it, so each helper takes
 * the frame by move and its result must be assigned back.
 */
#include "app/src/views/root_actions.h"

#include "app/src/core/actions.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/views/composer/composer_field.h"
#include "app/src/views/header/root_keys.h"
#include "app/src/views/overlays/overlay_commands.h"
#include "app/src/widgets/text_field/text_field_actions.h"
#include "ui/src/ui.h"

#include <string>

namespace app {

namespace {

// Each row: the action and the command it runs.
template <class A, class Make>
ui::Div on_command(ui::Div frame, ui::Context<Root>& cx, Make make) {
  // The listener keeps its own copy of make and calls it on each key press, so the command
  // reflects the root at that moment and not at the render that attached it.
  return std::move(frame).on_action<A>(
      cx.listener([make](Root& r, const A&, ui::Window& w, ui::Context<Root>& c) {
        run_root_command(r, make(r), w, c);
      }));
}

// The overlay's key opens it, or closes it when it is open.
template <class A, class Open, class Close>
ui::Div overlay_toggle(ui::Div frame, ui::Context<Root>& cx, Overlay overlay) {
  // Open or closed is decided inside the listener, so one binding serves both directions; only the
  // Overlay value is captured.
  return on_command<A>(std::move(frame), cx, [overlay](const Root& r) {
    return overlay_open(r, overlay) ? RootCommand(Close{}) : RootCommand(Open{});
  });
}

}  // namespace

// Ctrl+V with the keyboard on the window itself (as after start, before any click) pastes into
// the composer, as typing there types into it.
void paste_to_compose(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  // No focus at all counts the same as focus on the root handle: both let the paste through. Focus
  // on anything else, such as a text field or the terminal, leaves the action to other handlers,
  // as does a covered window.
  const std::optional<ui::FocusHandle> focused = window.focused();
  if ((focused && *focused != root.view.composer.root_focus) || window_covered(root))
    return cx.propagate();
  // A false answer means the composer did not take the paste, so the action must travel on or the
  // key press would be swallowed.
  if (!paste_into_composer(root, window, cx)) return cx.propagate();
}

ui::Div root_listeners(ui::Div frame, Root& root, ui::Context<Root>& cx) {
  std::move(frame).track_focus(root.view.composer.root_focus);
  std::move(frame).on_action<text_field::Paste>(
      cx.listener([](Root& r, const text_field::Paste&, ui::Window& w, ui::Context<Root>& c) {
        paste_to_compose(r, w, c);
      }));
  // Not built with on_command, which cannot decline: while dictation is inactive the key has to
  // stay available to other handlers.
  std::move(frame).on_action<composer::StopDictation>(
      cx.listener([](Root& r, const composer::StopDictation&, ui::Window& w, ui::Context<Root>& c) {
        if (!r.model.dictation.active) return c.propagate();
        run_root_command(r, command::StopDictation{}, w, c);
      }));
  // The flag in NewSession is the only difference between this action and the worktree one below:
  // false here, true there.
  frame = on_command<sidebar::NewSession>(std::move(frame), cx,
                                          [](const Root&) { return command::NewSession{false}; });
  frame = on_command<sidebar::NewWorktreeSession>(
      std::move(frame), cx, [](const Root&) { return command::NewSession{true}; });
  // The palette's state is read from model.palette.open and not through overlay_open, so
  // overlay_toggle cannot be used for it.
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
  frame = on_command<composer::ToggleDictation>(
      std::move(frame), cx, [](const Root&) { return command::ToggleDictation{}; });
  frame = on_command<a11y::FocusNext>(std::move(frame), cx,
                                      [](const Root&) { return command::FocusNext{}; });
  frame = on_command<a11y::FocusPrev>(std::move(frame), cx,
                                      [](const Root&) { return command::FocusPrevious{}; });
  frame = attach_composer_send(std::move(frame), cx);

  frame = root_key_listeners(std::move(frame), cx);

  return frame;
}

}  // namespace app
