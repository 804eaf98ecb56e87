#pragma once
// The application's UI actions: unit actions named "<namespace>::<Action>", declared once in
// rows and registered with the UI framework before main runs, so every key binding and every
// dispatch by name finds them. The text field's own actions are declared with the field
// (widgets/text_field/text_field_actions.h).
#include "ui/src/action.h"

#include <string_view>
#include <vector>

// X(namespace, Action)
// clang-format off
#define QV_UI_ACTION_ROWS(X) \
  X(sidebar, CloseMcp) \
  X(sidebar, CloseMemory) \
  X(sidebar, ClosePlugins) \
  X(sidebar, CloseProviders) \
  X(sidebar, CloseRemote) \
  X(sidebar, CloseSchedules) \
  X(sidebar, CloseSettings) \
  X(sidebar, CloseShortcuts) \
  X(sidebar, CloseUpdates) \
  X(sidebar, CyclePermissionMode) \
  X(sidebar, CycleTranscriptView) \
  X(sidebar, DeleteActiveSession) \
  X(sidebar, NewSession) \
  X(sidebar, NewWorktreeSession) \
  X(sidebar, OpenHistory) \
  X(sidebar, RenameActiveSession) \
  X(sidebar, ShowMcp) \
  X(sidebar, ShowPlugins) \
  X(sidebar, ShowRemote) \
  X(sidebar, ShowSchedules) \
  X(sidebar, ShowSettings) \
  X(sidebar, ShowShortcuts) \
  X(sidebar, ToggleBrowser) \
  X(sidebar, ToggleChapters) \
  X(sidebar, ToggleDiff) \
  X(sidebar, ToggleTasks) \
  X(sidebar, ToggleTerminal) \
  X(composer, CloseUsage) \
  X(composer, Stop) \
  X(composer, StopDictation) \
  X(composer, ToggleDictation) \
  X(composer_suggestions, SuggestAccept) \
  X(composer_suggestions, SuggestDismiss) \
  X(composer_suggestions, SuggestDown) \
  X(composer_suggestions, SuggestUp) \
  X(palette, PaletteConfirm) \
  X(palette, PaletteDismiss) \
  X(palette, PaletteDown) \
  X(palette, PaletteUp) \
  X(palette, TogglePalette) \
  X(history, HistoryConfirm) \
  X(history, HistoryDismiss) \
  X(history, HistoryDown) \
  X(history, HistoryUp) \
  X(diff_review, SendReview) \
  X(a11y, Activate) \
  X(a11y, FocusNext) \
  X(a11y, FocusPrev)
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

}  // namespace app
