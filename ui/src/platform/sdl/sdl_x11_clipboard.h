#pragma once
// The clipboard read from the X server directly, on a connection of its own: what SDL's own
// reading loses (a picture, copied files, a large text handed over in pieces), and a read that
// can run off the UI thread, since the clipboard's owner is any X client and may never answer.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ui/src/platform.h"

namespace ui::sdl {

// The largest text, picture or file list taken from the clipboard.
inline constexpr std::size_t kClipboardMaxBytes = 64u << 20;

// How long the clipboard's owner is waited for.
struct ClipboardLimits {
  std::chrono::milliseconds piece{1000};  // for each answer and each piece it sends
  std::chrono::milliseconds whole{5000};  // for the whole read, every form together
};

// The clipboard in the forms a paste takes: its "image/png" picture, its "text/uri-list" (copied
// files) and its UTF-8 text, each where the owner offers it; none when the clipboard has no owner
// or nothing of these. A read that fails leaves the forms read before it, and says why in `error`
// only when it leaves none (no display, an owner that does not answer or stops sending, one that
// takes longer than `limits.whole`, a form past the cap). Blocks its thread up to `limits.whole`;
// `cancel`, a descriptor that turns readable, ends it at once with nothing.
std::optional<ClipboardItem> x11_clipboard_contents(const ClipboardLimits& limits = {},
                                                    int cancel = -1);

// The text alone as UTF-8, none when the clipboard has no owner or no text, with the errors of
// x11_clipboard_contents.
std::expected<std::optional<std::string>, std::string> x11_clipboard_text(
    const ClipboardLimits& limits = {});

// The clipboard read on a thread of its own, which hands its result to `deliver` there. One read
// at a time: a paste asked for while one waits for the owner (a key held down) gets the same
// answer, and no owner that never answers gathers threads and connections. A read still waiting
// when this goes is called off, delivers nothing and is joined. Used from one thread.
class ClipboardReads {
 public:
  ClipboardReads();
  ~ClipboardReads();
  ClipboardReads(const ClipboardReads&) = delete;
  ClipboardReads& operator=(const ClipboardReads&) = delete;

  using Deliver = std::function<void(std::optional<ClipboardItem>)>;
  void start(const ClipboardLimits& limits, Deliver deliver);

 private:
  // The read last started and the pastes waiting for it.
  struct Read {
    std::mutex mutex;
    std::vector<Deliver> waiting;  // guarded by mutex
    bool done = false;             // guarded by mutex
  };
  int cancel_ = -1;  // an event descriptor, written once to call the read off
  std::shared_ptr<std::atomic<bool>> stopping_ = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<Read> read_;
  std::thread thread_;  // read_'s
};

}  // namespace ui::sdl
