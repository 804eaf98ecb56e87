/*
 * Turns pointer, key and text input into DevTools Input calls, and sorts the keys pressed over a
 * page. Every sender passes through send_if_showing, which refuses while the page is hidden or has
 * a dialog open. For a pressed key, page_shortcut_keystroke tells whether the application claims
 * it, and page_key_params builds the down and up events that dispatch_key_event can send. Those
 * two share no state and send nothing themselves.
 */
#include "app/src/browser/page_input.h"

#include "app/src/model/keymap.h"
#include "app/src/model/list_filters.h"
#include "ui/src/keystroke.h"

#include <algorithm>
#include <array>

namespace app {

namespace {

json::Value object(std::initializer_list<std::pair<std::string, json::Value>> members) {
  json::Value v = json::Value::object();
  for (const auto& [k, m] : members) v.set(k, m);
  return v;
}

// Success means only that the call was handed over: the answer is dropped, so an error the page
// reports is not seen here.
std::expected<void, std::string> send_if_showing(BrowserPage& page, std::string_view method,
                                                 json::Value params) {
  if (!page.visible) return std::unexpected(std::string(kPageNotShowing));
  if (page.dialog) return std::unexpected(dialog_blocks_text(*page.dialog));
  call_devtools_method(page, method, std::move(params), [](DevToolsAnswer) {});
  return {};
}

// The keys sent to a page as key events (the rest arrive as typed text): the window's key name,
// the DOM key and code, the Windows key code the page's key events carry, and the text the key
// types (the page inserts it as the key goes down).
struct KeyRow {
  std::string_view name, key, code;
  int key_code;
  // Empty for a key that types nothing, which makes page_key_params send it as a rawKeyDown.
  std::string_view text;
};
constexpr std::array kKeyRows = {
    KeyRow{"enter", "Enter", "Enter", 13, "\r"},
    KeyRow{"backspace", "Backspace", "Backspace", 8, ""},
    KeyRow{"tab", "Tab", "Tab", 9, ""},
    KeyRow{"escape", "Escape", "Escape", 27, ""},
    KeyRow{"delete", "Delete", "Delete", 46, ""},
    KeyRow{"left", "ArrowLeft", "ArrowLeft", 37, ""},
    KeyRow{"up", "ArrowUp", "ArrowUp", 38, ""},
    KeyRow{"right", "ArrowRight", "ArrowRight", 39, ""},
    KeyRow{"down", "ArrowDown", "ArrowDown", 40, ""},
    KeyRow{"home", "Home", "Home", 36, ""},
    KeyRow{"end", "End", "End", 35, ""},
    KeyRow{"pageup", "PageUp", "PageUp", 33, ""},
    KeyRow{"pagedown", "PageDown", "PageDown", 34, ""},
    KeyRow{"space", " ", "Space", 32, " "},
};

}  // namespace

std::expected<void, std::string> dispatch_mouse_input(BrowserPage& page, MouseAction action,
                                                      double x, double y, std::int64_t clicks,
                                                      std::int64_t modifiers) {
  return send_if_showing(page, "Input.dispatchMouseEvent",
                         mouse_event_params(action, x, y, clicks, modifiers));
}

std::expected<void, std::string> dispatch_key_event(BrowserPage& page, const json::Value& params) {
  return send_if_showing(page, "Input.dispatchKeyEvent", params);
}

// Negative modifiers are sent as 0.
std::expected<void, std::string> dispatch_wheel_input(BrowserPage& page, double x, double y,
                                                      double dx, double dy,
                                                      std::int64_t modifiers) {
  return send_if_showing(page, "Input.dispatchMouseEvent",
                         object({{"type", "mouseWheel"},
                                 {"x", x},
                                 {"y", y},
                                 {"deltaX", dx},
                                 {"deltaY", dy},
                                 {"modifiers", std::max<std::int64_t>(modifiers, 0)}}));
}

std::expected<void, std::string> insert_page_text(BrowserPage& page, std::string_view text) {
  return send_if_showing(page, "Input.insertText", object({{"text", std::string(text)}}));
}

// Ctrl with Shift gives 2 | 8 = 10.
std::int64_t devtools_modifiers(bool alt, bool control, bool platform, bool shift) {
  return (alt ? 1 : 0) | (control ? 2 : 0) | (platform ? 4 : 0) | (shift ? 8 : 0);
}

// A key named in kKeyRows is taken with any modifiers, a letter or digit only with one in the mask
// 7 (Alt, Ctrl, Meta). Ctrl with "a" gives code "KeyA" and key code 65; Alt with "5" gives
// "Digit5" and 53. Shift alone is 8, outside the mask, so a shifted letter gives none.
std::optional<PageKey> page_key_params(std::string_view key, std::int64_t modifiers) {
  const auto row = std::find_if(kKeyRows.begin(), kKeyRows.end(),
                                [&](const KeyRow& r) { return r.name == key; });
  std::string dom_key, code;
  int key_code = 0;
  std::string text;
  if (row != kKeyRows.end()) {
    dom_key = row->key;
    code = row->code;
    key_code = row->key_code;
    text = row->text;
  } else if (key.size() == 1 && (modifiers & 7) != 0 &&
             ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= '0' && key[0] <= '9'))) {
    // A letter or digit with Ctrl, Alt or Meta is a key (select all, copy); typed alone it
    // arrives as text.
    const char c = key[0];
    dom_key = std::string(1, c);
    const bool letter = c >= 'a' && c <= 'z';
    code = letter ? std::string("Key") + static_cast<char>(c - 'a' + 'A') : "Digit" + dom_key;
    // Windows key codes equal the ASCII value of the uppercase letter or of the digit, hence the
    // shift from 'a' to 'A'.
    key_code = letter ? c - 'a' + 'A' : c;
  } else {
    return std::nullopt;
  }
  // The text goes with the down event alone; carried by both, it would be offered to the page
  // twice.
  auto params = [&](std::string_view type, bool with_text) {
    json::Value p = object({{"type", type},
                            {"modifiers", modifiers},
                            {"key", dom_key},
                            {"code", code},
                            {"windowsVirtualKeyCode", key_code}});
    if (with_text && !text.empty()) p.set("text", text);
    return p;
  };
  return PageKey{params(text.empty() ? "rawKeyDown" : "keyDown", true), params("keyUp", false)};
}

// The keystroke is spelled out, parsed, and compared in parsed form with the command table. What
// comes back is the spelling built here, modifiers in the order ctrl, alt, shift, and not the
// table's own.
std::optional<std::string> page_shortcut_keystroke(std::string_view key, bool control, bool alt,
                                                   bool shift) {
  std::string text;
  if (control) text += "ctrl-";
  if (alt) text += "alt-";
  if (shift) text += "shift-";
  text += key;
  const std::optional<ui::Keystroke> pressed = ui::parse_keystroke(text);
  // Without a command modifier the key goes to the page even if the table binds it.
  if (!pressed || !pressed->modifiers.any_command()) return std::nullopt;
  // The page keeps its own editing keys.
  static constexpr std::string_view kPageKeys[] = {"a", "c", "v", "x", "y", "z"};
  // Shift is not looked at, so Ctrl+Shift+Z stays with the page just as Ctrl+Z does. With Alt
  // added, the table is still searched.
  if (pressed->modifiers.control && !pressed->modifiers.alt &&
      std::find(std::begin(kPageKeys), std::end(kPageKeys), pressed->key) != std::end(kPageKeys))
    return std::nullopt;
  for (const KeyCommand& command : key_commands()) {
    // Commands of other groups do not take a key away from a focused page.
    if (command.group != KeyCommandGroup::Anywhere) continue;
    for (std::string_view keys : command.ctrl_keys) {
      if (keystroke_matches(*pressed, keys)) return text;
    }
  }
  return std::nullopt;
}

}  // namespace app
