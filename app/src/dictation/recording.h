#pragma once
// One recording from the default microphone: a named thread owns the open input stream while it
// lasts, the start waits until capture runs (or failed), and the finish stops it and takes the
// samples with their rate.
#include "app/src/dictation/audio_host.h"
#include "app/src/dictation/sample_sink.h"

#include <condition_variable>
#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace app {

struct MicrophoneStream {
  std::unique_ptr<CaptureStream> stream;
  std::uint32_t sample_rate = 0;
};

// Opens the host's default input device into `buffer`, with the display texts of each failure
// ("No microphone available", …).
std::expected<MicrophoneStream, std::string> open_microphone(
    const std::shared_ptr<AudioHost>& host, std::shared_ptr<SampleBuffer> buffer,
    std::shared_ptr<RecordingNotice> notice);

// What a finished recording yields: the mono samples and their rate (0: nothing was captured).
struct RecordedAudio {
  std::vector<float> samples;
  std::uint32_t sample_rate = 0;
};

// The state the start, the stop and the microphone thread share.
struct RecordingLink;

// A running recording. Dropping it without `finish_recording` stops the thread, which ends on
// its own and discards its samples.
class DictationRecording {
 public:
  DictationRecording(std::shared_ptr<RecordingLink> link, std::shared_ptr<RecordingNotice> notice,
                     std::thread thread);
  DictationRecording(DictationRecording&&) noexcept = default;
  DictationRecording& operator=(DictationRecording&&) noexcept = delete;
  DictationRecording(const DictationRecording&) = delete;
  ~DictationRecording();

  RecordingNotice& notice() { return *notice_; }
  // Stops capture and waits for the thread; its samples and rate.
  RecordedAudio finish();

 private:
  std::shared_ptr<RecordingLink> link_;
  std::shared_ptr<RecordingNotice> notice_;
  std::thread thread_;
};

// Starts the "dictation-microphone" thread and waits until it reports that capture runs; the
// error text when it could not.
std::expected<std::unique_ptr<DictationRecording>, std::string> start_microphone_thread();
RecordedAudio finish_recording(std::unique_ptr<DictationRecording> recording);
// The recording's first notice, copied under its lock.
std::optional<std::string> read_locked_text(DictationRecording& recording);

}  // namespace app
