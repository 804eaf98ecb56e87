/*
 * Builds message constructors and kind names from one list of rows; a message's kind indexes the
 * name table, and events, browser tools and Cdp requests add a detail from their payload.
 */
#include "app/src/messages/app_message.h"

#include "app/src/messages/decoded_event.h"
#include "app/src/model/json_read.h"

namespace app {

template class KindHolder<AppMessageKind>;

AppMessage::AppMessage() noexcept = default;
#define QV_APP_MESSAGE_FROM(kind) \
  AppMessage::AppMessage(message::kind m) : KindHolder(hold<AppMessage>(std::move(m))) {}
QV_APP_MESSAGE_ROWS(QV_APP_MESSAGE_FROM)
#undef QV_APP_MESSAGE_FROM
AppMessage::AppMessage(AppMessage&& other) noexcept = default;
AppMessage& AppMessage::operator=(AppMessage&& other) noexcept = default;
AppMessage::~AppMessage() = default;

namespace {

#define QV_APP_MESSAGE_NAME(kind) #kind,
// The kind's number is the index, so the enum must keep the order of the rows.
constexpr std::string_view kKindNames[] = {QV_APP_MESSAGE_ROWS(QV_APP_MESSAGE_NAME) ""};
#undef QV_APP_MESSAGE_NAME

// A missing key or a value that is not a string gives "?".
std::string_view string_or_question_mark(const json::Value& v, std::string_view key) {
  const json::Value* at = v.find(key);
  return at && at->is_string() ? std::string_view(at->as_string()) : std::string_view("?");
}

}  // namespace

std::string_view app_message_kind(const AppMessage& message) {
  return kKindNames[static_cast<std::size_t>(message.kind())];
}

// A Cdp request whose method is Page.navigate is named "Cdp Page.navigate".
std::string app_message_name(const AppMessage& message) {
  std::string name(app_message_kind(message));
  if (const auto* event = get_if<message::Event>(&message)) {
    const std::string_view decoded =
        event->decoded ? quelvarine::event_name(event->decoded->stream.event) : "";
    // Without a decoded name the JSON's type is used, copied into a string before the temporary
    // value behind it dies with the statement.
    if (!decoded.empty())
      name += " " + std::string(decoded);
    else
      name += " " + std::string(string_or_question_mark(
                        event_message_json(*event).value_or(json::Value()), "type"));
  } else if (const auto* tool = get_if<message::BrowserTool>(&message))
    name += " " + tool->tool;
  else if (const auto* cdp = get_if<message::Cdp>(&message))
    name += " " + std::string(string_or_question_mark(cdp->request, "method"));
  return name;
}

// What send returns is dropped, so the caller learns nothing of the delivery.
void send_app_message(const AppMessageSender& sender, AppMessage message) {
  (void)sender.send(std::move(message));
}

}  // namespace app
