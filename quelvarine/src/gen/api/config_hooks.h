#pragma once
// The hooks of the configuration: under each hook key a list of items, each with an optional
// matcher and the hooks to run. A hook is told apart by its "type": a command (also when "type"
// is missing or not a string, and for the array form), an HTTP call, a prompt or an agent; any
// other kind is kept whole.
//
// Read from the configuration's text, a hook of a known kind that does not read fails the whole
// configuration; read from a value (a record the application already holds), it is kept whole in
// Other like every tagged union.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "quelvarine/src/gen/api/enums.h"
#include "quelvarine/src/gen/api/record.h"
#include "quelvarine/src/gen/api/union.h"

namespace quelvarine {

struct ConfigHooksValueItemHookCommand {
  std::optional<std::string> type;
  std::string command;
  std::optional<double> timeout;
  friend bool operator==(const ConfigHooksValueItemHookCommand&,
                         const ConfigHooksValueItemHookCommand&) = default;
};
QV_DECLARE_RECORD(ConfigHooksValueItemHookCommand);

struct ConfigHooksValueItemHookHttp {
  std::string url;
  std::optional<ConfigHooksValueItemHookHttpMethod> method;
  std::optional<records::Map<std::string>> headers;
  std::optional<double> timeout;
  friend bool operator==(const ConfigHooksValueItemHookHttp&,
                         const ConfigHooksValueItemHookHttp&) = default;
};
QV_DECLARE_RECORD(ConfigHooksValueItemHookHttp);

struct ConfigHooksValueItemHookPrompt {
  std::optional<std::string> prompt;
  std::optional<std::string> model;
  std::optional<double> timeout;
  friend bool operator==(const ConfigHooksValueItemHookPrompt&,
                         const ConfigHooksValueItemHookPrompt&) = default;
};
QV_DECLARE_RECORD(ConfigHooksValueItemHookPrompt);

struct ConfigHooksValueItemHookAgent {
  std::optional<std::string> prompt;
  std::optional<std::string> agent;
  std::optional<std::string> model;
  std::optional<double> max_turns;
  std::optional<double> timeout;
  friend bool operator==(const ConfigHooksValueItemHookAgent&,
                         const ConfigHooksValueItemHookAgent&) = default;
};
QV_DECLARE_RECORD(ConfigHooksValueItemHookAgent);

struct ConfigHooksValueItemHook
    : std::variant<ConfigHooksValueItemHookCommand, ConfigHooksValueItemHookPrompt,
                   ConfigHooksValueItemHookAgent, ConfigHooksValueItemHookHttp, Other> {
  using variant::variant;
};
QV_DECLARE_TAGGED_UNION(ConfigHooksValueItemHook);

struct ConfigHooksValueItem {
  std::optional<std::string> matcher;
  std::vector<ConfigHooksValueItemHook> hooks;
  friend bool operator==(const ConfigHooksValueItem&, const ConfigHooksValueItem&) = default;
};
QV_DECLARE_RECORD(ConfigHooksValueItem);

}  // namespace quelvarine

namespace quelvarine::records {
// The hook's text reader is the strict one; its codec is defined beside its table.
template <class T>
struct CodecFor;
template <>
struct CodecFor<ConfigHooksValueItemHook>;
}  // namespace quelvarine::records
