#pragma once
// The data an action is built from: the JSON value of a key map entry or a command argument
// (null when the action is named without data). Data actions read it in their from_args.

#include <expected>
#include <string>
#include <string_view>

#include "json/src/value.h"

namespace ui {

class ActionArgs {
 public:
  ActionArgs() = default;
  explicit ActionArgs(json::Value value) : value_(std::move(value)) {}
  // Parses JSON text; the error is the parser's message.
  static std::expected<ActionArgs, std::string> parse(std::string_view json_text);

  const json::Value& value() const { return value_; }

 private:
  json::Value value_;
};

}  // namespace ui
