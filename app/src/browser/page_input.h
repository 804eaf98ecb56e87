#pragma once
// Input sent to a page as DevTools events: pointer presses, moves and wheel turns at CSS pixels
// of its viewport, keys and typed text. The senders never wait for the page's answer; a page
// that is not showing takes none of them.
#include "app/src/browser/page_devtools.h"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace app {

inline constexpr std::string_view kPageNotShowing = "the built-in browser is not showing";

std::expected<void, std::string> dispatch_mouse_input(BrowserPage& page, MouseAction action,
                                                      double x, double y, std::int64_t clicks,
                                                      std::int64_t modifiers);
// `params` is a whole `Input.dispatchKeyEvent` parameter object, sent as it is.
std::expected<void, std::string> dispatch_key_event(BrowserPage& page, const json::Value& params);
// A wheel turn at (x, y) by (dx, dy) CSS pixels.
std::expected<void, std::string> dispatch_wheel_input(BrowserPage& page, double x, double y,
                                                      double dx, double dy, std::int64_t modifiers);
// Text typed into the page's focused field.
std::expected<void, std::string> insert_page_text(BrowserPage& page, std::string_view text);

// The DevTools modifier bits: Alt 1, Ctrl 2, Meta 4, Shift 8.
std::int64_t devtools_modifiers(bool alt, bool control, bool platform, bool shift);

// The key-down and key-up parameters of one key the person pressed in the pane: its key name as
// the window gives it ("enter", "a", "left"), and the modifier bits. None for a key the page is
// not sent (a plain character arrives as typed text instead).
struct PageKey {
  json::Value down, up;
};
std::optional<PageKey> page_key_params(std::string_view key, std::int64_t modifiers);

// A keystroke pressed while a page has the focus that is one of the application's own global
// shortcuts ("ctrl-shift-n"), by the default keys of the command table; none leaves it to the
// page.
std::optional<std::string> page_shortcut_keystroke(std::string_view key, bool control, bool alt,
                                                   bool shift);

}  // namespace app
