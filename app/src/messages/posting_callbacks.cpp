#include "app/src/messages/posting_callbacks.h"

#include <algorithm>

namespace app {

void ProgressSink::report_progress(std::uint64_t done, std::uint64_t total) {
  // Worked in 128 bits: a hundredfold that overflowed 64 bits would give a figure far too small.
  const unsigned __int128 hundreds = static_cast<unsigned __int128>(done) * 100;
  const auto percent = static_cast<std::uint8_t>(
      std::min<unsigned __int128>(hundreds / std::max<std::uint64_t>(total, 1), 100));
  if (percent == last_) return;
  last_ = percent;
  send_app_message(sender_, message::Update{UpdateProgress{value_, percent}});
}

void post_decoded_picture(const AppMessageSender& sender, PictureDecodeResult result) {
  send_app_message(sender, message::PictureDecoded{std::move(result)});
}

}  // namespace app
