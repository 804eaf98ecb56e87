#include "quelvarine/src/blocking/records/mcp_status.h"

#include <array>
#include <span>
#include <utility>

#include "base/src/try.h"
#include "json/src/reader.h"

namespace quelvarine::blocking {

namespace {

constexpr std::array<std::string_view, 7> kTags = {
    "connected", "disabled", "failed", "needs_auth", "needs_approval", "needs_client_registration",
    "pending",
};
constexpr std::size_t kOther = kTags.size();

// A status taken apart: its tag, and the content beside it (the other keys of an object, or the
// elements after the tag of an array).
struct Parts {
  const std::string* tag = nullptr;
  const json::Value* error = nullptr;  // the object's one "error", or the array's one element
  bool error_repeated = false;         // "error" twice, or more than one element after the tag
  std::size_t array_content = 0;       // elements after the tag
};

std::optional<Parts> take_apart(const json::Value& v) {
  Parts p;
  if (v.is_object()) {
    for (const json::Member& m : v.as_object()) {
      if (m.key == "status") {
        if (p.tag || !m.value.is_string()) return std::nullopt;
        p.tag = &m.value.as_string();
      } else if (m.key == "error") {
        p.error_repeated = p.error != nullptr;
        p.error = &m.value;
      }
    }
    if (!p.tag) return std::nullopt;
    return p;
  }
  if (v.is_array()) {
    const json::Array& a = v.as_array();
    if (a.empty() || !a[0].is_string()) return std::nullopt;
    p.tag = &a[0].as_string();
    p.array_content = a.size() - 1;
    if (a.size() > 1) p.error = &a[1];
    p.error_repeated = a.size() > 2;
    return p;
  }
  return std::nullopt;
}

// The error text of Failed and NeedsClientRegistration: empty when none is given.
std::optional<std::string> error_text(const Parts& p) {
  if (p.error_repeated || (p.error && !p.error->is_string())) return std::nullopt;
  return p.error ? p.error->as_string() : std::string();
}

McpStatus other(const Parts* p, json::Value raw) {
  std::optional<std::string> tag;
  if (p && p->tag) tag = *p->tag;
  return mcp::Other{std::move(tag), std::move(raw)};
}

}  // namespace

std::size_t mcp_status_tag_id(std::string_view tag) {
  for (std::size_t i = 0; i < kTags.size(); ++i)
    if (kTags[i] == tag) return i;
  return kOther;
}

McpStatus read_mcp_status_value(json::Value value) {
  std::optional<Parts> p = take_apart(value);
  if (!p) return other(nullptr, std::move(value));
  std::size_t id = mcp_status_tag_id(*p->tag);
  if (id == 2 || id == 5) {
    std::optional<std::string> error = error_text(*p);
    if (!error) return other(&*p, std::move(value));
    if (id == 2) return mcp::Failed{std::move(*error)};
    return mcp::NeedsClientRegistration{std::move(*error)};
  }
  // The states without content take no elements after the tag.
  if (id == kOther || p->array_content > 0) return other(&*p, std::move(value));
  switch (id) {
    case 0: return mcp::Connected{};
    case 1: return mcp::Disabled{};
    case 3: return mcp::NeedsAuth{};
    case 4: return mcp::NeedsApproval{};
    default: return mcp::Pending{};
  }
}

std::expected<McpStatusMap, json::Error> read_mcp_status_map_value(json::Value value) {
  if (!value.is_object())
    return std::unexpected(json::Error{json::invalid_type_message(json::describe(value), "a map")});
  McpStatusMap map;
  for (json::Member& m : value.as_object())
    map.insert_or_assign(std::move(m.key), read_mcp_status_value(std::move(m.value)));
  return map;
}

std::expected<McpStatusMap, json::Error> read_mcp_status_text(std::string_view text) {
  // Repeated keys are kept, so a status naming "status" twice reads as the one it is (Other).
  json::Reader reader(text);
  if (reader.peek() != '{') return std::unexpected(reader.invalid_type("a map"));
  json::Value value = TRY(reader.read_buffered_value());
  TRY_VOID(reader.finish());
  return read_mcp_status_map_value(std::move(value));
}

}  // namespace quelvarine::blocking
