#pragma once
// Another program that owns the clipboard, on a connection and a thread of its own: it hands its
// forms over whole or in pieces (the incremental transfer), or, as any X client may, stops
// halfway, never answers, or drips its pieces slowly and holds back the last until told.
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ui::testing {

class X11ClipboardOwner {
 public:
  enum class Manner {
    Whole,     // each form at once
    InPieces,  // pieces of 4096 bytes, as fast as they are taken
    Silent,    // no request is ever answered
    Dripping,  // a byte at a time, `drip` apart; after the last byte the end waits for finish()
  };
  struct Options {
    // Target name and bytes: "UTF8_STRING", "image/png", "text/uri-list", …
    std::vector<std::pair<std::string, std::string>> forms;
    Manner manner = Manner::Whole;
    int stop_after = -1;         // in pieces: no more pieces after this many
    bool lists_targets = false;  // answers TARGETS with its forms (else refuses it)
    std::chrono::milliseconds drip{10};
  };

  // Owns the clipboard once it returns.
  explicit X11ClipboardOwner(Options options);
  ~X11ClipboardOwner();
  X11ClipboardOwner(const X11ClipboardOwner&) = delete;
  X11ClipboardOwner& operator=(const X11ClipboardOwner&) = delete;

  // The requests for its forms it has seen, and the pieces it has sent.
  int requests() const { return requests_; }
  int pieces_sent() const { return pieces_; }
  // Whether a transfer in pieces ended (its empty last piece sent).
  bool finished() const { return ended_; }
  // Lets a dripping owner send the end of its form.
  void finish() { release_ = true; }

 private:
  void serve();

  Options options_;
  std::atomic<bool> ready_{false}, done_{false}, release_{false}, ended_{false};
  std::atomic<int> requests_{0}, pieces_{0};
  std::thread thread_;
};

}  // namespace ui::testing
