#pragma once
// Recognising enumeration names: the variant-name matcher with its unknown-variant message, and
// the closed stage of an open enumeration over a buffered value, with the reason when it fails.
#include <expected>
#include <string>
#include <string_view>

#include "json/src/error.h"
#include "json/src/value.h"
#include "quelvarine/src/gen/api/open_enum.h"

namespace quelvarine::records {

// The index of the name, or "unknown variant `x`, expected one of `a`, `b`, `c`" (bytes that are
// not UTF-8 shown as U+FFFD).
std::expected<int, json::Error> match_variant(const EnumTable& table, std::string_view name);

enum class Unrecognised { None, NoSuchName, NotASingleKey, NotAUnit, WrongKind };
struct Recognition {
  int index = -1;
  Unrecognised reason = Unrecognised::None;
};

// A string naming a variant, or an object with exactly one key naming a variant whose value is
// null; a number is never taken as an index.
Recognition recognise(const EnumTable& table, const json::Value& v);
// The buffered-form message for a value that was not recognised (it never reaches a person).
std::string unrecognised_message(const EnumTable& table, const json::Value& v, Recognition r);

}  // namespace quelvarine::records
