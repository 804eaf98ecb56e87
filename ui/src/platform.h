#pragma once
// What a backend provides: windows, the clipboard, URLs, dialogs, text measurement and
// the desktop appearance. The SDL backend and the headless test backend implement it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ui/src/geometry.h"
#include "ui/src/input.h"

namespace ui {

class Painter;
class TextMeasurer;

enum class Appearance { Light, Dark };

struct ClipboardImage {
  std::string format;  // "png", "jpeg", ...
  std::vector<uint8_t> bytes;
};
struct ClipboardItem {
  std::optional<std::string> text;
  std::optional<ClipboardImage> image;
  // Why the clipboard's content could not be read (then neither text nor image is given).
  std::optional<std::string> error;
  // The "text/uri-list" form a file manager offers for the files it copied.
  std::optional<std::string> uri_list;
};

struct PathPromptOptions {
  bool files = true;
  bool directories = false;
  bool multiple = false;
  std::string prompt;
};
struct PathPromptCancelled {};
struct PathPromptFailed {
  std::string message;  // "cannot show" and the like
};
// Why the desktop could not open a URL with the application registered for it; none when it
// did.
using OpenUrlAnswer = std::optional<std::string>;
using PathPromptAnswer =
    std::variant<std::vector<std::filesystem::path>, PathPromptCancelled, PathPromptFailed>;

struct WindowOptions {
  std::string title;
  Size size = {px(1200), px(800)};
  std::optional<Size> min_size;  // the smallest the person may make it, where windows resize
  float scale_factor = 1;
};

// One native (or simulated) window.
class PlatformWindow {
 public:
  virtual ~PlatformWindow() = default;
  virtual Size content_size() const = 0;
  virtual float scale_factor() const = 0;
  virtual Appearance appearance() const = 0;
  virtual void set_title(const std::string& title) = 0;
  virtual void set_cursor(CursorStyle cursor) = 0;
  virtual void request_frame() = 0;
  // The painter for one frame, between begin_paint and end_paint.
  virtual Painter& begin_paint() = 0;
  virtual void end_paint() = 0;
  // The placement of a native child surface (a web page) in logical pixels.
  virtual void place_child_surface(std::optional<Bounds> bounds) { (void)bounds; }
  virtual uintptr_t native_handle() const { return 0; }
  // Why the window could not be opened, for a stand-in the platform gave instead; none when open.
  virtual std::optional<std::string> open_error() const { return std::nullopt; }
  // Brings the window to the front, even while another application is active.
  virtual void activate() {}
};

class Platform {
 public:
  virtual ~Platform() = default;
  virtual std::unique_ptr<PlatformWindow> open_window(const WindowOptions& options) = 0;
  virtual std::unique_ptr<TextMeasurer> make_text_measurer() = 0;
  virtual bool virtual_clock() const { return false; }
  virtual Appearance appearance() const { return Appearance::Light; }

  virtual void write_clipboard(ClipboardItem item) = 0;
  virtual std::optional<ClipboardItem> read_clipboard() = 0;
  // The clipboard for a paste: its owner is another program that may be slow to hand it over, so
  // the answer comes through `answer` on the UI thread; a backend that reads at once answers at
  // once.
  virtual void read_clipboard_later(std::function<void(std::optional<ClipboardItem>)> answer) {
    answer(read_clipboard());
  }
  // Hands the URL to the desktop; answers later on the UI thread through `answer`, once the
  // desktop has opened it or failed to.
  virtual void open_url(const std::string& url, std::function<void(OpenUrlAnswer)> answer) = 0;
  // Answers later on the UI thread through `answer`; may answer PathPromptFailed at once.
  virtual void prompt_for_paths(const PathPromptOptions& options,
                                std::function<void(PathPromptAnswer)> answer) = 0;
  // A modal error box with no owner window; returns once it is dismissed, at once where none
  // can be shown.
  virtual void show_error_box(const std::string& caption, const std::string& text) {
    (void)caption;
    (void)text;
  }
};

}  // namespace ui
