#pragma once
// A picture pasted into the composer: written to a file of the run's private folder and then
// attached like a chosen file.
#include "app/src/media/file_kinds.h"

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace ui {
class Window;
template <class T>
class Context;
struct ClipboardImage;
}  // namespace ui

namespace app {

struct Root;

// PNG, JPEG, WebP and GIF bytes are written as they are; BMP and TIFF are re-encoded as PNG; the
// file is "Pasted image {number}.{extension}" in `folder`, made with its parents.
std::expected<std::filesystem::path, std::string> save_pasted_picture(
    FileKind format, std::string_view bytes, const std::filesystem::path& folder,
    std::uint64_t number);

// The picture format a clipboard entry names ("png", "image/png", "jpeg" …); none for others.
std::optional<FileKind> clipboard_picture_format(std::string_view format);

// Ctrl+V in the composer: with a picture on the clipboard it is saved and attached and the key
// ends here (true); otherwise (no picture, or the composer not focused) false, and the text
// field pastes text.
bool attach_pasted_image(Root& root, ui::Window& window, ui::Context<Root>& cx);

}  // namespace app
