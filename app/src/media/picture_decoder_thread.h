#pragma once
// The one long-lived thread "pictures" that decodes every picture the window shows, one job at a
// time in the order they were queued. Its queue is closed when the picture cache goes; the
// thread then ends by itself.
#include "app/src/media/picture_decoder.h"
#include "base/src/blocking_queue.h"
#include "quelvarine/src/blocking/transcript/transcript.h"

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace app {

struct PictureDecodeResult {
  std::optional<ui::Picture> picture;  // none when the bytes could not be decoded
  std::uint64_t key = 0;               // the picture's id
  PictureSizeClass size = PictureSizeClass::Full;
};

// Called once per job on the decoder thread, with the job's result.
using PictureNotifier = std::function<void(PictureDecodeResult)>;

struct PictureJob {
  quelvarine::PictureHandle picture;
  PictureSizeClass size = PictureSizeClass::Full;
  PictureNotifier notifier;
};

// The job channel. The cache abandons it when it goes, dropping the jobs not yet begun; the
// thread abandons it when it ends, so later jobs are refused.
using PictureJobQueue = base::BlockingQueue<PictureJob>;

// Starts "pictures" on a new queue; the error is the system's reason it could not start.
std::expected<std::shared_ptr<PictureJobQueue>, std::string> start_picture_decoder();

// One job's work: the decode of its bytes for its class, handed to its notifier.
void run_picture_job(PictureJob job);

}  // namespace app
