#pragma once
// Everything a person (or another part of the application) asks the main window to do is one
// RootCommand, handed to dispatch_command on the UI thread. The kinds are declared once in
// QV_ROOT_COMMAND_ROWS, in declaration order, with the name each is known by; the kinds, their
// constructors and names are made from the rows. A command answers {"ok": true} or
// {"ok": false, "error": "<one plain sentence>"}.
#include "app/src/core/kind_holder.h"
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

// X(kind, what the person asked for, as the sentence of a command not available yet says it)
// clang-format off
#define QV_ROOT_COMMAND_ROWS(X) \
  X(NewSession, "starting a session") \
  X(OpenSession, "opening a session") \
  X(RenameSession, "renaming a session") \
  X(DeleteSession, "deleting a session") \
  X(SetPinned, "pinning a session") \
  X(SetSessionSearch, "searching sessions") \
  X(CreateGroup, "making a group") \
  X(SetSessionGroup, "moving a session to a group") \
  X(SetComposerText, "changing the message") \
  X(AcceptSuggestion, "taking a suggestion") \
  X(FocusComposer, "focusing the message field") \
  X(FocusPrevious, "moving the focus back") \
  X(FocusNext, "moving the focus on") \
  X(AttachFile, "attaching a file") \
  X(RemoveAttachment, "removing an attachment") \
  X(SendComposer, "sending a message") \
  X(Stop, "stopping the turn") \
  X(Retry, "retrying the last prompt") \
  X(SendQueuedNow, "sending the queued messages") \
  X(AnswerPermission, "answering a permission") \
  X(AllowBrowserAllSites, "allowing every site") \
  X(AnswerQuestion, "answering a question") \
  X(RejectQuestion, "declining a question") \
  X(SetSetting, "changing a setting") \
  X(SetTranscriptView, "changing the transcript view") \
  X(SetPermissionMode, "changing the permission mode") \
  X(ChooseModel, "choosing a model") \
  X(OpenModelPicker, "picking a model") \
  X(ChooseAgent, "choosing an agent") \
  X(OpenAgentPicker, "picking an agent") \
  X(AnswerPlan, "answering a plan") \
  X(CopyCodeBlock, "copying a code block") \
  X(OpenFile, "opening a file") \
  X(ShowSidePane, "showing a side pane") \
  X(SetRailVisible, "showing the session rail") \
  X(CompactSession, "compacting the session") \
  X(SetContextExpanded, "expanding the context") \
  X(StopBackgroundTask, "stopping a background task") \
  X(OpenBrowserTab, "opening a tab") \
  X(SwitchBrowserTab, "switching tabs") \
  X(CloseBrowserTab, "closing a tab") \
  X(SetBrowserViewport, "sizing the browser") \
  X(ShowBackgroundTask, "showing a background task") \
  X(MoveCommandToBackground, "moving a command to the background") \
  X(NavigateBrowser, "opening a page") \
  X(TerminalInput, "typing into the terminal") \
  X(OpenPalette, "the command palette") \
  X(ClosePalette, "closing the command palette") \
  X(RunPaletteEntry, "running a palette entry") \
  X(ForkSession, "forking the session") \
  X(Rewind, "rewinding the session") \
  X(UndoRewind, "undoing a rewind") \
  X(OpenHistory, "the history search") \
  X(CloseHistory, "closing the history search") \
  X(SearchHistory, "searching the history") \
  X(JumpToChapter, "jumping to a chapter") \
  X(OpenShortcuts, "the keyboard shortcuts") \
  X(CloseShortcuts, "closing the shortcuts") \
  X(OpenSettings, "the settings") \
  X(CloseSettings, "closing the settings") \
  X(AddSchedule, "adding a schedule") \
  X(RemoveSchedule, "removing a schedule") \
  X(OpenSchedules, "the scheduled tasks") \
  X(CloseSchedules, "closing the scheduled tasks") \
  X(OpenPlugins, "plugins and skills") \
  X(ClosePlugins, "closing plugins and skills") \
  X(SetPluginEnabled, "turning a plugin on or off") \
  X(RemovePlugin, "removing a plugin") \
  X(OpenMcp, "the MCP servers") \
  X(OpenMemory, "the memory panel") \
  X(ShowSessionInTasksPane, "showing a session's tasks") \
  X(CloseMemory, "closing the memory panel") \
  X(MessageSubagent, "messaging a subagent") \
  X(SearchMemory, "searching memory") \
  X(CloseMcp, "closing the MCP servers") \
  X(ConnectMcpServer, "connecting an MCP server") \
  X(DisconnectMcpServer, "disconnecting an MCP server") \
  X(OpenChapters, "the chapter list") \
  X(OpenProject, "opening a project") \
  X(AddReviewComment, "adding a review comment") \
  X(RemoveReviewComment, "removing a review comment") \
  X(SendReview, "sending a review") \
  X(OpenSplit, "the split view") \
  X(CloseSplit, "closing the split view") \
  X(CheckForUpdates, "checking for updates") \
  X(OpenUpdates, "the updates") \
  X(InstallUpdate, "installing an update") \
  X(DismissUpdateBanner, "dismissing the update banner") \
  X(GitCommit, "committing") \
  X(GitPush, "pushing") \
  X(RefreshGitStatus, "reading the git status") \
  X(CloseUpdates, "closing the updates") \
  X(OpenRemote, "remote control") \
  X(CloseRemote, "closing remote control") \
  X(PairDevice, "pairing this desktop") \
  X(RevokeDevice, "revoking a device") \
  X(OpenProviders, "the providers overlay") \
  X(CloseProviders, "closing the providers") \
  X(SaveProviderKey, "saving a provider key") \
  X(PlayIntro, "the intro") \
  X(StartDictation, "dictation") \
  X(StopDictation, "stopping dictation") \
  X(ToggleDictation, "dictation") \
  X(Fail, "") \
  X(Unsupported, "")
// clang-format on

// The kinds, numbered as the rows list them; None is a command that holds no kind (made by the
// default constructor, or left by a move).
#define QV_ROOT_COMMAND_KIND(kind, what) kind,
enum class RootCommandKind : std::uint8_t { QV_ROOT_COMMAND_ROWS(QV_ROOT_COMMAND_KIND) None };
#undef QV_ROOT_COMMAND_KIND

// One command of any kind: its kind and, behind a pointer, its record (see kind_holder.h). Each
// kind converts through a constructor of its own, defined in root_command.cpp beside the one
// switch over the kinds; typed access is app::get_if, app::get and app::holds_alternative.
class RootCommand : public KindHolder<RootCommandKind> {
 public:
  RootCommand() noexcept;
#define QV_ROOT_COMMAND_FROM(kind, what) RootCommand(command::kind c);
  QV_ROOT_COMMAND_ROWS(QV_ROOT_COMMAND_FROM)
#undef QV_ROOT_COMMAND_FROM
  RootCommand(const RootCommand& other);
  RootCommand(RootCommand&& other) noexcept;
  RootCommand& operator=(const RootCommand& other);
  RootCommand& operator=(RootCommand&& other) noexcept;
  ~RootCommand();
};
extern template class KindHolder<RootCommandKind>;

#define QV_ROOT_COMMAND_KIND_OF(kind, what)                         \
  template <>                                                       \
  struct KindOf<RootCommand, command::kind> {                       \
    static constexpr RootCommandKind value = RootCommandKind::kind; \
  };
QV_ROOT_COMMAND_ROWS(QV_ROOT_COMMAND_KIND_OF)
#undef QV_ROOT_COMMAND_KIND_OF

// The kind's name as the rows declare it ("OpenSession").
std::string_view root_command_kind(const RootCommand& command);
// The answer of a command that is not available in this build yet.
std::string not_available_text(const RootCommand& command);

// {"ok": false, "error": message}, the message unchanged.
json::Value error_result(std::string message);
// {"ok": true}
json::Value ok_result();
// The "error" of a result, when it carries one.
std::optional<std::string> result_error(const json::Value& result);

// Carries the command out on the root; never blocks (engine calls go to workers).
json::Value dispatch_command(Root& root, RootCommand command, ui::Window& window,
                             ui::Context<Root>& cx);
// The way views run a command: dispatch it, show its error as a notice, refresh.
void run_root_command(Root& root, RootCommand command, ui::Window& window, ui::Context<Root>& cx);

}  // namespace app
