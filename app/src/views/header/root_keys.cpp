#include "app/src/views/header/root_keys.h"

#include "app/src/core/actions.h"
#include "app/src/core/chapter_commands.h"
#include "app/src/core/media_view_state.h"
#include "app/src/core/notices.h"
#include "app/src/core/rail_state.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/running_state.h"
#include "app/src/views/a11y_frame.h"
#include "app/src/views/browser/browser_commands.h"
#include "app/src/views/composer/choice_commands.h"
#include "app/src/views/composer/composer_field.h"
#include "app/src/views/composer/mode_menu.h"
#include "app/src/views/header/header_commands.h"
#include "app/src/views/header/pane_resize.h"
#include "app/src/views/sidebar/delete_confirm.h"
#include "app/src/views/sidebar/rename_field.h"
#include "app/src/views/sidebar/sidebar_search.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

#include <array>
#include <string_view>

namespace app {

namespace {

using Close = void (*)(Root&, ui::Window&, ui::Context<Root>&);

// One thing escape can close: whether it is open, and how it closes.
struct EscapeStep {
  bool (*open)(const Root&);
  Close close;
};

bool confirmation_or_menu_open(const Root& r) {
  return r.sessions.delete_confirm || r.sessions.row_menu || r.view.pickers.mode_menu_open ||
         r.view.more_menu_open || r.view.account_menu_open;
}

void close_confirmation_and_menus(Root& r, ui::Window& window, ui::Context<Root>& cx) {
  PickersState& p = r.view.pickers;
  // A closed menu or confirmation held the keyboard: it goes back to the composer, the row that
  // opened the menu, or the window.
  if (p.mode_menu_open) p.focus_request = PickerFocus::Composer;
  if (r.sessions.delete_confirm && r.sessions.delete_focus.contains_focused(window))
    r.view.composer.root_focus_requested = true;
  if (r.view.more_menu_open) r.view.pending_focus = "more-row";
  if (r.view.account_menu_open) r.view.pending_focus = "user-row";
  if (r.sessions.row_menu) r.view.pending_focus = "menu-" + *r.sessions.row_menu;
  r.sessions.delete_confirm.reset();
  r.sessions.row_menu.reset();
  p.mode_menu_open = false;
  r.view.more_menu_open = false;
  r.view.account_menu_open = false;
  cx.notify();
}

bool viewer_open(const Root& r) { return r.view.media->lightbox.has_value(); }

bool search_open(const Root& r) { return r.view.session_search.has_value(); }

const std::array<EscapeStep, 6> kEscapeSteps = {{
    {viewer_open,
     [](Root& r, ui::Window&, ui::Context<Root>& cx) {
       r.view.media->lightbox.reset();
       cx.notify();
     }},
    // The search card closes wherever the keyboard is within it.
    {search_open,
     [](Root& r, ui::Window& window, ui::Context<Root>& cx) {
       open_session_from_list(r, std::nullopt, window, cx);
     }},
    {confirmation_or_menu_open, close_confirmation_and_menus},
    {[](const Root& r) { return r.view.pickers.model_picker.has_value(); },
     [](Root& r, ui::Window&, ui::Context<Root>& cx) {
       close_model_picker(r);
       cx.notify();
     }},
    {[](const Root& r) { return r.view.pickers.agent_picker.has_value(); },
     [](Root& r, ui::Window&, ui::Context<Root>& cx) {
       close_agent_picker(r);
       cx.notify();
     }},
    {[](const Root& r) { return r.model.panes.right != "none"; },
     [](Root& r, ui::Window& window, ui::Context<Root>& cx) {
       run_root_command(r, command::ShowSidePane{"none"}, window, cx);
     }},
}};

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

// The keys run the same commands as the palette's entries of the same names.
void rename_active_session(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  if (!root.model.active_session_id) return;
  run_root_command(root, command::StartRename{*root.model.active_session_id}, window, cx);
}

void delete_active_session(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  if (root.sessions.renaming) return;
  if (root.model.active_session_id)
    return run_root_command(root, command::AskDeleteSession{*root.model.active_session_id}, window,
                            cx);
  root.sessions.delete_confirm.reset();
  cx.notify();
}

void cycle_transcript_view(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  const TranscriptView next = next_transcript_view(root.model.settings.transcript_view);
  (void)dispatch_command(root, command::SetTranscriptView{next}, window, cx);
  show_notice(root, fmt::format("Transcript view: {}", transcript_view_word(next)), cx);
  refresh_state(root);
  cx.notify();
}

template <class A>
ui::Div on(ui::Div frame, ui::Context<Root>& cx,
           void (*body)(Root&, ui::Window&, ui::Context<Root>&)) {
  return std::move(frame).on_action<A>(cx.listener(
      [body](Root& r, const A&, ui::Window& w, ui::Context<Root>& c) { body(r, w, c); }));
}

}  // namespace

void close_menus_on_escape(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  PickersState& p = root.view.pickers;
  if (!p.mode_menu_open && !root.view.chapter_list_open && !root.rail->usage_open)
    return cx.propagate();
  // The menu held the keyboard: it goes back to the composer, so the next key still counts.
  if (p.mode_menu_open) p.focus_request = PickerFocus::Composer;
  // One press closes every one of them that is open.
  p.mode_menu_open = false;
  close_chapter_list(root, window);
  root.rail->usage_open = false;
  cx.notify();
}

void stop_on_escape(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  // An open picture, a confirmation, an open menu or a picker takes escape before the running
  // turn does.
  const PickersState& p = root.view.pickers;
  if (viewer_open(root) || search_open(root) || confirmation_or_menu_open(root) || p.model_picker ||
      p.agent_picker || !running_active_session(root.model))
    return cx.propagate();
  run_root_command(root, command::Stop{}, window, cx);
}

void dismiss_step(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  for (const EscapeStep& step : kEscapeSteps)
    if (step.open(root)) return step.close(root, window, cx);
}

bool window_covered(const Root& root) {
  if (root.model.overlays.any()) return true;
  const AppModel& m = root.model;
  const RootViewState& v = root.view;
  const PickersState& p = v.pickers;
  return m.pending.permission || m.pending.question || v.session_search || v.more_menu_open ||
         v.account_menu_open || v.pane_resize_drag || v.chapter_list_open || p.model_picker ||
         p.agent_picker || p.mode_menu_open || root.sessions.row_menu ||
         root.sessions.delete_confirm || v.media->lightbox || root.rail->usage_open;
}

void type_to_compose(Root& root, const ui::KeyDownEvent& event, ui::Window& window,
                     ui::Context<Root>& cx) {
  const ui::Keystroke& key = event.keystroke;
  if (key.modifiers.control || key.modifiers.alt || key.modifiers.platform) return;
  // A key that types a character of its own name counts as that text when the platform gave none.
  const std::string text = key.key_char ? *key.key_char : key.key.size() == 1 ? key.key : "";
  if (!printable(text)) return;
  // Focus nowhere, on the window itself or on an element no longer drawn counts as the window's.
  if (const std::optional<ui::FocusHandle> focused = window.focused();
      focused && *focused != root.view.composer.root_focus && window.focus_drawn(focused->id())) {
    // A text field keeps what is typed into it, whatever else it is (the composer is one).
    if (window.focused_input_handler()) return;
    // A region that is no control keeps its keys; a space presses the focused control.
    if (!focused_control_id(root, window) || text == " ") return;
  }
  if (window_covered(root)) return;
  if (!insert_into_composer(root, text, window, cx)) return;
  cx.stop_propagation();
}

ui::Div root_key_listeners(ui::Div frame, ui::Context<Root>& cx) {
  std::move(frame).on_action<composer::CloseUsage>(
      cx.listener([](Root& r, const composer::CloseUsage&, ui::Window& w, ui::Context<Root>& c) {
        close_menus_on_escape(r, w, c);
      }));
  frame = on<composer::Stop>(std::move(frame), cx, stop_on_escape);
  frame = on<sidebar::CancelDelete>(std::move(frame), cx, dismiss_step);
  frame = on<sidebar::ConfirmDelete>(std::move(frame), cx, confirm_delete);
  frame = on<window::RenameActiveSession>(std::move(frame), cx, rename_active_session);
  frame = on<window::DeleteActiveSession>(std::move(frame), cx, delete_active_session);
  frame = on<window::CyclePermissionMode>(std::move(frame), cx, cycle_permission_mode);
  frame = on<window::CycleTranscriptView>(std::move(frame), cx, cycle_transcript_view);
  frame = on<window::ToggleChapters>(std::move(frame), cx, on_toggle_chapters);
  frame = on<window::ToggleTerminal>(
      std::move(frame), cx,
      [](Root& r, ui::Window& w, ui::Context<Root>& c) { toggle_side_pane(r, "terminal", w, c); });
  frame = on<window::ToggleDiff>(
      std::move(frame), cx,
      [](Root& r, ui::Window& w, ui::Context<Root>& c) { toggle_side_pane(r, "diff", w, c); });
  frame = on<window::ToggleTasks>(
      std::move(frame), cx,
      [](Root& r, ui::Window& w, ui::Context<Root>& c) { toggle_side_pane(r, "tasks", w, c); });
  frame = on<window::ToggleBrowser>(std::move(frame), cx, toggle_browser_pane);
  frame = follow_pane_drag(std::move(frame), cx);
  return std::move(frame).on_key_down(
      cx.listener([](Root& r, const ui::KeyDownEvent& e, ui::Window& w, ui::Context<Root>& c) {
        type_to_compose(r, e, w, c);
      }));
}

}  // namespace app
