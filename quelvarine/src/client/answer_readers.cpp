/*
 * Each reader parses the whole text with one json::Reader: it takes the value, then calls
 * finish(), so a right value followed by more text still fails.
 */
#include "quelvarine/src/client/answer_readers.h"

#include "base/src/try.h"
#include "json/src/reader.h"

namespace quelvarine {

std::expected<bool, json::Error> read_bool_answer(std::string_view text) {
  json::Reader reader(text);
  // The first character alone picks the literal; read_literal then has to match the rest, so `tru`
  // fails there and `1` as an invalid type.
  const int next = reader.peek();
  bool value = false;
  if (next == 't') {
    TRY_VOID(reader.read_literal("true"));
    value = true;
  } else if (next == 'f') {
    TRY_VOID(reader.read_literal("false"));
  } else {
    return std::unexpected(reader.invalid_type("a boolean"));
  }
  TRY_VOID(reader.finish());
  return value;
}

std::expected<std::monostate, json::Error> read_null_answer(std::string_view text) {
  json::Reader reader(text);
  if (!TRY(reader.take_null())) return std::unexpected(reader.invalid_type("unit"));
  TRY_VOID(reader.finish());
  return std::monostate{};
}

std::expected<json::Value, json::Error> read_json_value_answer(std::string_view text) {
  json::Reader reader(text);
  json::Value value = TRY(reader.read_value());
  TRY_VOID(reader.finish());
  return value;
}

}  // namespace quelvarine
