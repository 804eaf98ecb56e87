/*
 * Defines what the header's rows declare for RootCommand, namely a constructor and a name per
 * kind, and builds and reads the JSON results that commands answer with. Constructors and names
 * expand from the same rows as the enum, so a new row extends all three.
 */
#include "app/src/model/root_command.h"

#include <utility>

namespace app {

// Matches the header's extern template, which keeps other units from instantiating the holder
// themselves.
template class KindHolder<RootCommandKind>;

RootCommand::RootCommand() noexcept = default;
#define QV_ROOT_COMMAND_FROM(kind) \
  RootCommand::RootCommand(command::kind c) : KindHolder(hold<RootCommand>(std::move(c))) {}
QV_ROOT_COMMAND_ROWS(QV_ROOT_COMMAND_FROM)
#undef QV_ROOT_COMMAND_FROM
RootCommand::RootCommand(const RootCommand& other) = default;
RootCommand::RootCommand(RootCommand&& other) noexcept = default;
RootCommand& RootCommand::operator=(const RootCommand& other) = default;
RootCommand& RootCommand::operator=(RootCommand&& other) noexcept = default;
RootCommand::~RootCommand() = default;

namespace {

#define QV_ROOT_COMMAND_NAME(kind) #kind,
// Indexed by the kind's number. The extra last element stands at None's position, so a command
// holding no kind still reads inside the array.
constexpr std::string_view kKindNames[] = {QV_ROOT_COMMAND_ROWS(QV_ROOT_COMMAND_NAME) ""};
#undef QV_ROOT_COMMAND_NAME

}  // namespace

std::string_view root_command_kind(const RootCommand& command) {
  return kKindNames[static_cast<std::size_t>(command.kind())];
}

json::Value error_result(std::string message) {
  json::Object o;
  o.set("ok", json::Value(false));
  o.set("error", json::Value(std::move(message)));
  return json::Value(std::move(o));
}

json::Value ok_result() {
  json::Object o;
  o.set("ok", json::Value(true));
  return json::Value(std::move(o));
}

std::optional<std::string> result_error(const json::Value& result) {
  const json::Value* error = result.find("error");
  // A missing error and one that isn't a string both count as no error.
  if (error == nullptr || !error->is_string()) return std::nullopt;
  return error->as_string();
}

}  // namespace app
