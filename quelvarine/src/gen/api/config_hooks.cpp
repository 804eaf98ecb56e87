#include "quelvarine/src/gen/api/config_hooks.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

using HookCommand = ConfigHooksValueItemHookCommand;
using HookHttp = ConfigHooksValueItemHookHttp;
using HookPrompt = ConfigHooksValueItemHookPrompt;
using HookAgent = ConfigHooksValueItemHookAgent;

QV_RECORD(ConfigHooksValueItemHookCommand, field<&HookCommand::type>("type"),
          field<&HookCommand::command>("command"), field<&HookCommand::timeout>("timeout"));
QV_RECORD(ConfigHooksValueItemHookHttp, field<&HookHttp::url>("url"),
          field<&HookHttp::method>("method"), field<&HookHttp::headers>("headers"),
          field<&HookHttp::timeout>("timeout"));
QV_RECORD(ConfigHooksValueItemHookPrompt, field<&HookPrompt::prompt>("prompt"),
          field<&HookPrompt::model>("model"), field<&HookPrompt::timeout>("timeout"));
QV_RECORD(ConfigHooksValueItemHookAgent, field<&HookAgent::prompt>("prompt"),
          field<&HookAgent::agent>("agent"), field<&HookAgent::model>("model"),
          field<&HookAgent::max_turns>("maxTurns"), field<&HookAgent::timeout>("timeout"));

}  // namespace quelvarine

namespace quelvarine::records {

namespace {

const TaggedTable& hook_table() {
  static const base::Immortal<TaggedTable> table{
      make_tagged_table<ConfigHooksValueItemHook>(
          "ConfigHooksValueItemHook", "type", variant<HookCommand>("command"),
          variant<HookPrompt>("prompt"), variant<HookAgent>("agent"), variant<HookHttp>("http"))
          .with_default("command")};
  return table.get();
}

// The kind a hook's value names: a known variant, or null for one kept whole.
const TaggedVariant* hook_kind(const TaggedTable& t, const json::Value& v) {
  const TaggedVariant* command = &t.variants[static_cast<std::size_t>(t.default_variant)];
  if (v.is_array()) return command;
  const json::Value* type = v.find(t.tag_key);
  if (!type || !type->is_string()) return command;
  for (const TaggedVariant& var : t.variants)
    if (var.tag == type->as_string()) return &var;
  return nullptr;
}

// From the configuration's text: a known kind must read, and a value that is neither an object
// nor an array is no hook at all.
Result read_hook_text(json::Reader& r, void* dst) {
  const TaggedTable& t = hook_table();
  r.peek();
  std::size_t start = r.offset();
  json::Value v = TRY(r.read_buffered_value());
  if (!v.is_object() && !v.is_array())
    return std::unexpected(type_error(v, "struct ConfigHooksValueItemHookCommand"));
  if (const TaggedVariant* kind = hook_kind(t, v))
    return read_record_value(*kind->table(), v, t.ops.emplace(dst, kind->index),
                             ReadMode{.buffered = true});
  // Kept whole as written, without the repeated keys the buffered form holds for records.
  auto* other = static_cast<Other*>(t.ops.emplace(dst, t.other_index));
  other->value = TRY(json::Reader(r.text().substr(start, r.offset() - start)).read_value());
  return {};
}

// A command hook whose "type" names another kind (which only the array form reads as a command)
// is written in that form, so that it reads back as the command it is.
const HookCommand* array_form_command(const void* src) {
  const auto& hook = *static_cast<const ConfigHooksValueItemHook*>(src);
  const auto* command = std::get_if<HookCommand>(&hook);
  if (!command || !command->type || *command->type == "command") return nullptr;
  return command;
}

json::Value array_form(const HookCommand& c) {
  json::Array a{json::Value(*c.type), json::Value(c.command)};
  if (c.timeout) a.push_back(json::Value::f64(*c.timeout));
  return json::Value(std::move(a));
}

}  // namespace

template <>
struct CodecFor<ConfigHooksValueItemHook> {
  static Codec make() {
    return Codec{
        &read_hook_text,
        [](json::Value& v, void* dst, ReadMode mode) {
          return read_tagged_value(hook_table(), v, mode.owned, dst);
        },
        [](std::string& out, const void* src) {
          if (const HookCommand* command = array_form_command(src))
            json::append_value(out, array_form(*command));
          else
            write_tagged_text(hook_table(), src, out);
        },
        [](const void* src) {
          if (const HookCommand* command = array_form_command(src)) return array_form(*command);
          return write_tagged_value(hook_table(), src);
        },
    };
  }
};

}  // namespace quelvarine::records

namespace quelvarine {

const records::TaggedTable& tagged_table(const ConfigHooksValueItemHook*) {
  return records::hook_table();
}
QV_DEFINE_CODECS(ConfigHooksValueItemHook)

QV_RECORD(ConfigHooksValueItem, field<&ConfigHooksValueItem::matcher>("matcher"),
          field<&ConfigHooksValueItem::hooks>("hooks"));

}  // namespace quelvarine
