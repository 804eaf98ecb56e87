#include "app/src/views/conversation/steps/picture_fit.h"

#include <algorithm>

namespace app {

PictureSize fit_picture_size(std::string_view output, PictureSize box, PictureSize fallback) {
  const PictureSize size = picture_size_from_output(output).value_or(fallback);
  const float scale = std::min({box.width / size.width, box.height / size.height, 1.0f});
  return {size.width * scale, size.height * scale};
}

std::string read_picture_name(const ToolCall& call) {
  std::string_view name;
  for (std::string_view key : {"filePath", "file_path", "filepath", "path"}) {
    const json::Value* path = call.input_value().find(key);
    if (path == nullptr || !path->is_string()) continue;
    name = path->as_string();
    break;
  }
  if (!is_non_blank(name)) name = call.title;
  return std::string(last_path_component(name));
}

}  // namespace app
