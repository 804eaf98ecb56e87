/*
 * Works out how large a returned picture is drawn from the call's output text, and what it is
 * called from the call's input.
 */
#include "app/src/views/conversation/steps/picture_fit.h"

#include <algorithm>

namespace app {

PictureSize fit_picture_size(std::string_view output, PictureSize box, PictureSize fallback) {
  const PictureSize size = picture_size_from_output(output).value_or(fallback);
  // One factor for both sides keeps the proportions: 1040 × 400 in a 520 × 400 box takes min(0.5,
  // 1, 1) and shows at 520 × 200.
  const float scale = std::min({box.width / size.width, box.height / size.height, 1.0f});
  return {size.width * scale, size.height * scale};
}

std::string_view given_input_path(const ToolCall& call) {
  std::string_view path;
  for (std::string_view key : {"filePath", "file_path", "filepath", "path"}) {
    const json::Value* value = call.input_value().find(key);
    if (value == nullptr || !value->is_string()) continue;
    path = value->as_string();
    break;
  }
  return is_non_blank(path) ? path : call.title;
}

std::string read_picture_name(const ToolCall& call) {
  return std::string(last_path_component(given_input_path(call)));
}

}  // namespace app
