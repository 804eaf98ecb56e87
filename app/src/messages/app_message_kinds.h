#pragma once
// The one type of everything that reaches the UI thread from elsewhere, without its records: the
// kinds, the holder, the sender. A file that only passes messages on, or keeps the sender,
// includes this; one that makes or reads a kind's record includes app_message.h, which declares
// them all.
#include "app/src/model/kind_holder.h"
#include "ui/src/channel.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace app {

// X(kind)
// clang-format off
#define QV_APP_MESSAGE_ROWS(X) \
  X(Rail) \
  X(MemoryHits) \
  X(MemoryForgot) \
  X(Compacted) \
  X(ServerReady) \
  X(EngineConnected) \
  X(ServerFailed) \
  X(EngineStopped) \
  X(Sessions) \
  X(SessionsListed) \
  X(Transcript) \
  X(TranscriptLoaded) \
  X(Event) \
  X(EventBatch) \
  X(Renamed) \
  X(Deleted) \
  X(WorktreeMade) \
  X(Automation) \
  X(SessionMade) \
  X(BrowserTool) \
  X(Cdp) \
  X(CdpClosed) \
  X(MakeWeb) \
  X(PageShortcut) \
  X(Snapshot) \
  X(Permissions) \
  X(Questions) \
  X(Todos) \
  X(EngineBackgrounds) \
  X(EngineVersion) \
  X(PictureDecoded) \
  X(Backgrounded) \
  X(Stopped) \
  X(Providers) \
  X(Agents) \
  X(ModeSet) \
  X(ModeFailed) \
  X(Forked) \
  X(Reverted) \
  X(ReplyFailed) \
  X(RetryFailed) \
  X(TaskOutput) \
  X(SubagentMessageFailed) \
  X(TerminalOutput) \
  X(Commands) \
  X(Started) \
  X(StartFailed) \
  X(SchedulePrompt) \
  X(Plugins) \
  X(PluginChanged) \
  X(Mcp) \
  X(McpSwitched) \
  X(McpChanged) \
  X(FileSuggestions) \
  X(CommandFailed) \
  X(Attached) \
  X(Diff) \
  X(HistoryResults) \
  X(ProjectOpened) \
  X(Remote) \
  X(ProviderAuth) \
  X(Update) \
  X(NotificationsOff) \
  X(BrowserLoaded) \
  X(Git) \
  X(DictationStarted) \
  X(DictationText) \
  X(FileLoaded) \
  X(Web) \
  X(FileMedia) \
  X(EventStreamFailed) \
  X(EventStreamGap) \
  X(PendingLoaded) \
  X(PromptFailed) \
\
  X(ReviewSent) \
\
  X(BrowserTask) \
  X(PagePipe)
// clang-format on

namespace message {
#define QV_APP_MESSAGE_DECLARE(kind) struct kind;
QV_APP_MESSAGE_ROWS(QV_APP_MESSAGE_DECLARE)
#undef QV_APP_MESSAGE_DECLARE
}  // namespace message

// The kinds, numbered as the rows list them; None is a message that holds no kind (made by the
// default constructor, or left by a move).
#define QV_APP_MESSAGE_KIND(kind) kind,
enum class AppMessageKind : std::uint8_t { QV_APP_MESSAGE_ROWS(QV_APP_MESSAGE_KIND) None };
#undef QV_APP_MESSAGE_KIND

// One message of any kind: its kind and, behind a pointer, its record (see kind_holder.h). As
// with RootCommand, each kind converts through a constructor of its own, defined in
// app_message.cpp, and the one switch over the kinds is in handle_app_message.cpp.
class AppMessage : public KindHolder<AppMessageKind> {
 public:
  AppMessage() noexcept;
#define QV_APP_MESSAGE_FROM(kind) AppMessage(message::kind m);
  QV_APP_MESSAGE_ROWS(QV_APP_MESSAGE_FROM)
#undef QV_APP_MESSAGE_FROM
  AppMessage(AppMessage&& other) noexcept;
  AppMessage& operator=(AppMessage&& other) noexcept;
  ~AppMessage();
};
extern template class KindHolder<AppMessageKind>;

#define QV_APP_MESSAGE_KIND_OF(kind)                              \
  template <>                                                     \
  struct KindOf<AppMessage, message::kind> {                      \
    static constexpr AppMessageKind value = AppMessageKind::kind; \
  };
QV_APP_MESSAGE_ROWS(QV_APP_MESSAGE_KIND_OF)
#undef QV_APP_MESSAGE_KIND_OF

using AppMessageSender = ui::Sender<AppMessage>;
using AppMessageReceiver = ui::Receiver<AppMessage>;

// The kind's name as the rows declare it ("Event", "Snapshot").
std::string_view app_message_kind(const AppMessage& message);
// The name the slow-message line prints: "Event {type}", "BrowserTool {tool}", "Cdp {method}".
std::string app_message_name(const AppMessage& message);

// Posts one message; after the receiver is gone the message is dropped without a word.
void send_app_message(const AppMessageSender& sender, AppMessage message);

}  // namespace app
