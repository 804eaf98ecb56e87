#pragma once
// The application's UI actions: unit actions named "<namespace>::<Action>", declared once in
// rows and registered with the UI framework by `register_application_actions` at start-up, so
// every key binding and every dispatch by name finds them. The text field's own actions are
// declared with the field (widgets/text_field/text_field_actions.h); an action whose keys run one
// root command is declared by its row of the key table alone (model/keymap.cpp).
#include "ui/src/action.h"

#include <string_view>
#include <vector>

// X(namespace, Action)
// clang-format off
#define QV_UI_ACTION_ROWS(X) \
  X(window, CloseMcp) \
  X(window, CloseMemory) \
  X(window, ClosePlugins) \
  X(window, CloseProviders) \
  X(window, CloseRemote) \
  X(window, CloseSchedules) \
  X(window, CloseSettings) \
  X(window, CloseShortcuts) \
  X(window, CloseUpdates) \
  X(window, CyclePermissionMode) \
  X(window, CycleTranscriptView) \
  X(window, DeleteActiveSession) \
  X(window, RenameActiveSession) \
  X(window, ToggleBrowser) \
  X(window, ToggleChapters) \
  X(window, ToggleDiff) \
  X(window, ToggleTasks) \
  X(window, ToggleTerminal) \
  X(composer, CloseUsage) \
  X(composer, Stop) \
  X(composer, StopDictation) \
  X(composer_suggestions, SuggestAccept) \
  X(composer_suggestions, SuggestDismiss) \
  X(composer_suggestions, SuggestDown) \
  X(composer_suggestions, SuggestUp) \
  X(palette, PaletteConfirm) \
  X(palette, PaletteDismiss) \
  X(palette, PaletteDown) \
  X(palette, PaletteUp) \
  X(history, HistoryConfirm) \
  X(history, HistoryDismiss) \
  X(history, HistoryDown) \
  X(history, HistoryUp) \
  X(marked_list, MarkDown) \
  X(marked_list, MarkUp) \
  X(marked_list, OpenMarked) \
  X(diff_review, SendReview) \
  X(transcript, PageUp) \
  X(transcript, PageDown) \
  X(transcript, ScrollToStart) \
  X(transcript, ScrollToEnd) \
  X(a11y, Activate)
// clang-format on

// Actions declared beside the views that handle them, listed here only for their names.
// clang-format off
#define QV_VIEW_ACTION_ROWS(X) \
  X(sidebar, CancelDelete) \
  X(sidebar, ConfirmDelete) \
  X(agent_picker, AgentConfirm) \
  X(agent_picker, AgentDismiss) \
  X(agent_picker, AgentDown) \
  X(agent_picker, AgentUp) \
  X(browser_dialog, AcceptDialog) \
  X(browser_dialog, DismissDialog) \
  X(permission, AllowOnce) \
  X(permission, DenyPermission) \
  X(question, DismissQuestion) \
  X(question, SubmitQuestion)
// clang-format on

namespace app {

#define QV_DECLARE_UI_ACTION(ns, Name) UI_ACTION(ns, Name);
QV_UI_ACTION_ROWS(QV_DECLARE_UI_ACTION)
#undef QV_DECLARE_UI_ACTION

// Every application action's name, the text field's included, in declaration order.
std::vector<std::string_view> application_action_names();
// Puts every one of them in the UI framework's table of actions; the wiring does it once,
// before the first key binding is made.
void register_application_actions();

}  // namespace app
