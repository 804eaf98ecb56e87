#pragma once
// Everything a person (or another part of the application) asks the main window to do is one
// RootCommand, handed to dispatch_command on the UI thread. The kinds are declared once in
// QV_ROOT_COMMAND_ROWS, in declaration order, with the name each is known by; the kinds, their
// constructors and names are made from the rows. A command answers {"ok": true} or
// {"ok": false, "error": "<one plain sentence>"}.
#include "app/src/model/kind_holder.h"
#include "app/src/settings/app_settings.h"
#include "json/src/value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

namespace command {

enum class PermissionReply : std::uint8_t { Once, Always, Reject };

struct NewSession {
  bool worktree = false;
};
struct OpenSession {
  std::string session_id;
};
struct RenameSession {
  std::string session_id;
  std::string title;
};
struct DeleteSession {
  std::string session_id;
  bool remove_worktree = false;
};
struct SetPinned {
  std::string session_id;
  bool pinned = false;
};
struct SetSessionSearch {
  std::string query;
};
struct CreateGroup {
  std::string name;
};
struct SetSessionGroup {
  std::string session_id;
  std::string group;
};
struct SetComposerText {
  std::string text;
};
struct AcceptSuggestion {
  std::optional<std::uint64_t> index;
};
struct FocusComposer {};
struct FocusPrevious {};
struct FocusNext {};
struct AttachFile {
  std::string path;
};
struct RemoveAttachment {
  std::uint64_t index = 0;
};
struct SendComposer {};
struct Stop {};
struct Retry {};
// Opens the engine's event stream again at once, rather than at its next try.
struct ReconnectEvents {};
struct SendQueuedNow {};
// An answer to a waiting request may name the request it answers: when that one is no longer
// waiting the answer is dropped, so a second Enter cannot grant the next, unseen request.
struct AnswerPermission {
  PermissionReply reply = PermissionReply::Once;
  std::optional<std::string> request_id;
};
struct AllowBrowserAllSites {
  std::optional<std::string> request_id;
};
struct AnswerQuestion {
  std::vector<std::vector<std::string>> answers;
  std::optional<std::string> request_id;
};
struct RejectQuestion {
  std::optional<std::string> request_id;
};
// One of the person's settings changed: SetSetting{&AppSettings::theme, ThemeMode::Dark}.
struct SetSetting : SettingChange {
  using SettingChange::SettingChange;
};
struct SetTranscriptView {
  TranscriptView view = TranscriptView::Normal;
};
struct SetPermissionMode {
  std::uint8_t mode = 0;
};
struct ChooseModel {
  std::string model;
};
struct OpenModelPicker {};
struct ChooseAgent {
  std::string agent;
};
struct OpenAgentPicker {};
struct AnswerPlan {
  std::uint8_t decision = 0;  // 1 approves
  std::string feedback;
  std::optional<std::string> request_id;
};
struct CopyCodeBlock {
  std::string message_id;
  std::uint64_t block = 0;
  // The text part the block is counted in; none counts across the message's text parts.
  std::optional<std::uint64_t> part;
};
struct OpenFile {
  std::string path;
  std::uint32_t line = 0;
};
struct ShowSidePane {
  std::string pane;
};
struct SetRailVisible {
  bool visible = false;
};
struct CompactSession {};
struct SetContextExpanded {
  bool expanded = false;
};
struct StopBackgroundTask {
  std::string task_id;
};
// Without an address the new tab shows the start page, the focus in its address field.
struct OpenBrowserTab {
  std::optional<std::string> url;
};
struct SwitchBrowserTab {
  std::uint64_t tab = 0;
};
struct CloseBrowserTab {
  std::uint64_t tab = 0;
};
struct SetBrowserViewport {
  std::optional<std::string> preset;
  std::optional<double> width, height;
};
struct ShowBackgroundTask {
  std::string task_id;
};
struct MoveCommandToBackground {
  std::string task_id;
};
struct NavigateBrowser {
  std::optional<std::string> url;
};
struct TerminalInput {
  std::string text;
};
struct OpenPalette {};
struct ClosePalette {};
struct RunPaletteEntry {
  std::string entry_id;
};
// The session's title in a field of its own, to be edited in place.
struct StartRename {
  std::string session_id;
};
// The confirmation that deletes the session once the person agrees.
struct AskDeleteSession {
  std::string session_id;
};
struct OpenSessionSearch {};
// The field that takes a folder's path to open as a project.
struct ChooseProjectFolder {};
struct CopyText {
  std::string text;
};
// The updates overlay shown, then a check for updates started.
struct OpenUpdatesAndCheck {};
// The changes pane shown with the keyboard in its commit message field.
struct CommitAllChanges {};
// The person's message the fork is cut at (none copies the whole session) and the one a rewind
// goes back to.
struct ForkSession {
  std::optional<std::string> message_id;
};
struct Rewind {
  std::string message_id;
};
struct UndoRewind {};
struct OpenHistory {};
struct CloseHistory {};
struct SearchHistory {
  std::string query;
};
struct JumpToChapter {
  std::uint64_t chapter = 0;
};
struct OpenShortcuts {};
struct CloseShortcuts {};
struct OpenSettings {};
struct CloseSettings {};
struct AddSchedule {
  std::string when;
  std::string prompt;
};
struct RemoveSchedule {
  std::string schedule_id;
};
struct OpenSchedules {};
struct CloseSchedules {};
struct OpenPlugins {};
struct ClosePlugins {};
struct SetPluginEnabled {
  std::string plugin;
  bool enabled = false;
};
struct RemovePlugin {
  std::string plugin;
};
struct OpenMcp {};
struct OpenMemory {};
struct ShowSessionInTasksPane {
  std::string session_id;
};
struct CloseMemory {};
struct MessageSubagent {
  std::optional<std::string> text;
};
struct SearchMemory {
  std::string query;
};
struct CloseMcp {};
struct ConnectMcpServer {
  std::string server;
};
struct DisconnectMcpServer {
  std::string server;
};
struct OpenChapters {};
struct OpenProject {
  std::string path;
};
struct AddReviewComment {
  std::string file;
  std::string comment;
  std::uint32_t line = 0;
  std::uint8_t side = 0;
};
struct RemoveReviewComment {
  std::uint64_t comment = 0;
};
struct SendReview {};
struct OpenSplit {
  std::string session_id;
};
struct CloseSplit {};
struct CheckForUpdates {
  std::optional<std::string> source;
};
struct OpenUpdates {};
struct InstallUpdate {};
struct DismissUpdateBanner {};
struct GitCommit {
  std::string message;
};
struct GitPush {};
struct RefreshGitStatus {};
struct CloseUpdates {};
struct OpenRemote {};
struct CloseRemote {};
struct PairDevice {};
struct RevokeDevice {
  std::string device_id;
};
struct OpenProviders {};
struct CloseProviders {};
struct SaveProviderKey {
  std::string provider;
  std::string key;
};
struct PlayIntro {};
struct StartDictation {};
struct StopDictation {};
struct ToggleDictation {};
struct Fail {
  std::string message;
};
struct Unsupported {
  std::string action;
};

}  // namespace command

// X(kind)
// clang-format off
#define QV_ROOT_COMMAND_ROWS(X) \
  X(NewSession) \
  X(OpenSession) \
  X(RenameSession) \
  X(DeleteSession) \
  X(SetPinned) \
  X(SetSessionSearch) \
  X(CreateGroup) \
  X(SetSessionGroup) \
  X(SetComposerText) \
  X(AcceptSuggestion) \
  X(FocusComposer) \
  X(FocusPrevious) \
  X(FocusNext) \
  X(AttachFile) \
  X(RemoveAttachment) \
  X(SendComposer) \
  X(Stop) \
  X(Retry) \
  X(ReconnectEvents) \
  X(SendQueuedNow) \
  X(AnswerPermission) \
  X(AllowBrowserAllSites) \
  X(AnswerQuestion) \
  X(RejectQuestion) \
  X(SetSetting) \
  X(SetTranscriptView) \
  X(SetPermissionMode) \
  X(ChooseModel) \
  X(OpenModelPicker) \
  X(ChooseAgent) \
  X(OpenAgentPicker) \
  X(AnswerPlan) \
  X(CopyCodeBlock) \
  X(OpenFile) \
  X(ShowSidePane) \
  X(SetRailVisible) \
  X(CompactSession) \
  X(SetContextExpanded) \
  X(StopBackgroundTask) \
  X(OpenBrowserTab) \
  X(SwitchBrowserTab) \
  X(CloseBrowserTab) \
  X(SetBrowserViewport) \
  X(ShowBackgroundTask) \
  X(MoveCommandToBackground) \
  X(NavigateBrowser) \
  X(TerminalInput) \
  X(OpenPalette) \
  X(ClosePalette) \
  X(RunPaletteEntry) \
  X(StartRename) \
  X(AskDeleteSession) \
  X(OpenSessionSearch) \
  X(ChooseProjectFolder) \
  X(CopyText) \
  X(OpenUpdatesAndCheck) \
  X(CommitAllChanges) \
  X(ForkSession) \
  X(Rewind) \
  X(UndoRewind) \
  X(OpenHistory) \
  X(CloseHistory) \
  X(SearchHistory) \
  X(JumpToChapter) \
  X(OpenShortcuts) \
  X(CloseShortcuts) \
  X(OpenSettings) \
  X(CloseSettings) \
  X(AddSchedule) \
  X(RemoveSchedule) \
  X(OpenSchedules) \
  X(CloseSchedules) \
  X(OpenPlugins) \
  X(ClosePlugins) \
  X(SetPluginEnabled) \
  X(RemovePlugin) \
  X(OpenMcp) \
  X(OpenMemory) \
  X(ShowSessionInTasksPane) \
  X(CloseMemory) \
  X(MessageSubagent) \
  X(SearchMemory) \
  X(CloseMcp) \
  X(ConnectMcpServer) \
  X(DisconnectMcpServer) \
  X(OpenChapters) \
  X(OpenProject) \
  X(AddReviewComment) \
  X(RemoveReviewComment) \
  X(SendReview) \
  X(OpenSplit) \
  X(CloseSplit) \
  X(CheckForUpdates) \
  X(OpenUpdates) \
  X(InstallUpdate) \
  X(DismissUpdateBanner) \
  X(GitCommit) \
  X(GitPush) \
  X(RefreshGitStatus) \
  X(CloseUpdates) \
  X(OpenRemote) \
  X(CloseRemote) \
  X(PairDevice) \
  X(RevokeDevice) \
  X(OpenProviders) \
  X(CloseProviders) \
  X(SaveProviderKey) \
  X(PlayIntro) \
  X(StartDictation) \
  X(StopDictation) \
  X(ToggleDictation) \
  X(Fail) \
  X(Unsupported)
// clang-format on

// The kinds, numbered as the rows list them; None is a command that holds no kind (made by the
// default constructor, or left by a move).
#define QV_ROOT_COMMAND_KIND(kind) kind,
enum class RootCommandKind : std::uint8_t { QV_ROOT_COMMAND_ROWS(QV_ROOT_COMMAND_KIND) None };
#undef QV_ROOT_COMMAND_KIND

// One command of any kind: its kind and, behind a pointer, its record (see kind_holder.h). Each
// kind converts through a constructor of its own, defined in root_command.cpp beside the one
// switch over the kinds; typed access is app::get_if, app::get and app::holds_alternative.
class RootCommand : public KindHolder<RootCommandKind> {
 public:
  RootCommand() noexcept;
#define QV_ROOT_COMMAND_FROM(kind) RootCommand(command::kind c);
  QV_ROOT_COMMAND_ROWS(QV_ROOT_COMMAND_FROM)
#undef QV_ROOT_COMMAND_FROM
  RootCommand(const RootCommand& other);
  RootCommand(RootCommand&& other) noexcept;
  RootCommand& operator=(const RootCommand& other);
  RootCommand& operator=(RootCommand&& other) noexcept;
  ~RootCommand();
};
extern template class KindHolder<RootCommandKind>;

#define QV_ROOT_COMMAND_KIND_OF(kind)                               \
  template <>                                                       \
  struct KindOf<RootCommand, command::kind> {                       \
    static constexpr RootCommandKind value = RootCommandKind::kind; \
  };
QV_ROOT_COMMAND_ROWS(QV_ROOT_COMMAND_KIND_OF)
#undef QV_ROOT_COMMAND_KIND_OF

// The kind's name as the rows declare it ("OpenSession").
std::string_view root_command_kind(const RootCommand& command);

// {"ok": false, "error": message}, the message unchanged.
json::Value error_result(std::string message);
// {"ok": true}
json::Value ok_result();
// The "error" of a result, when it carries one.
std::optional<std::string> result_error(const json::Value& result);

}  // namespace app
