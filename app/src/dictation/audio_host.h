#pragma once
// The audio host a recording captures from: its default input device, that device's default
// configuration and input streams built on it. The window's host is SDL2's audio capture; tests
// put in a host of their own that feeds samples, so no test needs a microphone.
#include "app/src/dictation/sample_sink.h"

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>

namespace app {

struct InputConfig {
  std::uint32_t sample_rate = 0;
  std::uint16_t channels = 0;
  SampleFormat format = SampleFormat::F32;
};

// A running input stream: capture goes on while it lives; dropping it stops capture and
// releases the device.
class CaptureStream {
 public:
  virtual ~CaptureStream() = default;
  // Starts delivering buffers to the sink; the error text of the host when it cannot.
  virtual std::optional<std::string> play() = 0;
  // The host's error when the stream failed while running (a device removed), else none.
  virtual std::optional<std::string> failure() = 0;
};

class AudioHost {
 public:
  virtual ~AudioHost() = default;
  // Whether there is a default input (capture) device.
  virtual bool has_default_input() = 0;
  // The default input device's default configuration, or the host's error text.
  virtual std::expected<InputConfig, std::string> default_input_config() = 0;
  // A stream on the default input device that hands every buffer to `sink`; not yet playing.
  virtual std::expected<std::unique_ptr<CaptureStream>, std::string> build_input_stream(
      const InputConfig& config, std::shared_ptr<SampleSink> sink) = 0;
  // The microphone thread ends: what the host keeps for that thread goes.
  virtual void thread_ending() {}
};

// The host recordings use: the one put in with `use_audio_host`, else SDL2's.
std::shared_ptr<AudioHost> current_audio_host();
// Replaces the host for the recordings started after it (none: SDL2's again).
void use_audio_host(std::shared_ptr<AudioHost> host);
std::shared_ptr<AudioHost> sdl_audio_host();

}  // namespace app
