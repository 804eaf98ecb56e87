#pragma once
// The shown size and name of the pictures a tool call returned: fitted into a box without ever
// being enlarged, and named after the file the call read.
#include "app/src/model/output_text.h"
#include "app/src/model/tool_call.h"

#include <string>
#include <string_view>

namespace app {

// The read step's picture row and the thumbnails of a header.
inline constexpr PictureSize kReadPictureBox{520, 400};
inline constexpr PictureSize kThumbnailBox{44, 30};
inline constexpr PictureSize kThumbnailDefault{40, 30};

// The size the output names (else `fallback`), scaled down to fit into `box`.
PictureSize fit_picture_size(std::string_view output, PictureSize box, PictureSize fallback);
// The file path as the call gave it: the first path key holding a string, the call's title when
// that is blank.
std::string_view given_input_path(const ToolCall& call);
// The last component of `given_input_path`.
std::string read_picture_name(const ToolCall& call);

}  // namespace app
