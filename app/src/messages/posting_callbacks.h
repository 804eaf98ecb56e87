#pragma once
// The two callbacks that let work off the UI thread report to it through the application-message
// channel without knowing of it. Both are called on worker threads, never block, and drop what
// they post once the window has gone.
#include "app/src/messages/app_message.h"

#include <cstdint>

namespace app {

// A download's progress as whole per cents, posted only when the figure moves: at most 101
// messages for one download, none while it stands still. Each sink belongs to one worker.
class ProgressSink {
 public:
  // `value` is the worker's own, carried unchanged in every message (the install's generation).
  ProgressSink(AppMessageSender sender, std::uint64_t value)
      : sender_(std::move(sender)), value_(value) {}

  void report_progress(std::uint64_t done, std::uint64_t total);

 private:
  std::uint8_t last_ = 0;
  AppMessageSender sender_;
  std::uint64_t value_;
};

// Posts the decoder's result as PictureDecoded, as it was handed over. The decoder's notifier is
// this bound to a clone of the sender.
void post_decoded_picture(const AppMessageSender& sender, PictureDecodeResult result);

}  // namespace app
