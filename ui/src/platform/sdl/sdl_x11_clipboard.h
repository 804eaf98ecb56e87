#pragma once
// The clipboard's text read from the X server directly, for what SDL's own reading loses: an
// owner that hands a large text over in pieces (the incremental transfer) gives SDL nothing.
#include <cstddef>
#include <expected>
#include <optional>
#include <string>

namespace ui::sdl {

// The largest text taken from the clipboard.
inline constexpr std::size_t kClipboardMaxBytes = 64u << 20;

// The text the clipboard's owner hands over as UTF-8, none when the clipboard has no owner or no
// text; an error text when the transfer fails (no display, an owner that stops answering, a
// text past the cap). Blocks at most a second for each piece.
std::expected<std::optional<std::string>, std::string> x11_clipboard_text();
// The clipboard's picture in its "image/png" form (SDL's clipboard holds text only), under the
// same limits; none when the owner offers no PNG.
std::expected<std::optional<std::string>, std::string> x11_clipboard_png();
// The clipboard's "text/uri-list" (copied files), under the same limits; none when the owner
// offers none.
std::expected<std::optional<std::string>, std::string> x11_clipboard_uri_list();

}  // namespace ui::sdl
