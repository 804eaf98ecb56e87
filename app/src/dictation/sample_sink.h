#pragma once
// The capture side's shared state: the mono samples a recording keeps and the first notice it
// raised, and the sink that turns each buffer the audio host delivers into those samples.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// Mono 32-bit float samples at the device's rate, nominally in -1 … 1.
struct SampleBuffer {
  std::mutex lock;
  std::vector<float> samples;
};

// The first notice of a recording: written only while empty, so a later one never replaces it.
struct RecordingNotice {
  std::mutex lock;
  std::optional<std::string> text;
};

// Sets the notice when it holds none yet.
void note_once(RecordingNotice& notice, std::string text);
// A copy of the notice's text, taken under its lock; the notice keeps its own.
std::optional<std::string> read_locked_text(RecordingNotice& notice);

// The sample formats an audio host may deliver; the sink takes the ones it can convert.
enum class SampleFormat : std::uint8_t { I8, I16, I24, I32, I64, U8, U16, U32, U64, F32, F64 };
// "i8", "u16", "f32" and the like.
std::string_view sample_format_name(SampleFormat format);
bool sample_format_supported(SampleFormat format);
// Bytes per sample of a format (24-bit samples take 3).
std::size_t sample_format_bytes(SampleFormat format);

// Five minutes of audio at most are kept.
inline constexpr std::uint64_t kRecordingSeconds = 300;
std::string full_recording_notice();

// The data callback of one open input stream.
class SampleSink {
 public:
  SampleSink(std::shared_ptr<SampleBuffer> buffer, std::shared_ptr<RecordingNotice> notice,
             std::uint32_t sample_rate, std::uint16_t channels, SampleFormat format);

  // One buffer of interleaved samples (raw bytes in the host's byte order) in the given format;
  // the channels of each frame are averaged into one sample. A buffer in another format than the
  // stream's is refused with "host supplied incorrect sample type" and not used.
  std::optional<std::string> push_samples(std::span<const std::byte> data, SampleFormat format);

  SampleFormat format() const { return format_; }

 private:
  std::shared_ptr<SampleBuffer> buffer_;
  std::shared_ptr<RecordingNotice> notice_;
  std::uint64_t limit_;
  std::uint16_t frame_;
  SampleFormat format_;
};

}  // namespace app
