#pragma once
// The data an action is built from: the JSON text of a key map entry or a command argument.
// Data actions read it in their from_args.

#include <string>
#include <string_view>

namespace ui {

class ActionArgs {
public:
    ActionArgs() = default;
    explicit ActionArgs(std::string json_text) : text_(std::move(json_text)) {}
    // The JSON source text; "null" when the action was named without data.
    std::string_view json_text() const { return text_.empty() ? std::string_view("null") : text_; }

private:
    std::string text_;
};

}  // namespace ui
