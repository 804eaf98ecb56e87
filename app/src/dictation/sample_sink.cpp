/*
 * Converts the raw interleaved buffers of an audio host into mono floats and appends them to a
 * shared buffer until the time limit is reached. The buffer and the notice have separate locks,
 * since the capture callback fills them while other threads read them. Reaching the limit does not
 * end the stream: later buffers are dropped and a notice is left.
 */
#include "app/src/dictation/sample_sink.h"

#include <fmt/format.h>

#include <cstring>

namespace app {

namespace {

template <class T>
T load(const std::byte* at) {
  T v;
  // Copied bytewise because the raw buffer need not be aligned for T.
  std::memcpy(&v, at, sizeof v);
  return v;
}

float to_float(const std::byte* at, SampleFormat format) {
  switch (format) {
    case SampleFormat::F32: return load<float>(at);
    case SampleFormat::F64: return static_cast<float>(load<double>(at));
    // Signed integers are divided by their magnitude range: -128 becomes -1 and 64 becomes 0.5.
    case SampleFormat::I8: return static_cast<float>(load<std::int8_t>(at)) * 0x1p-7f;
    case SampleFormat::I16: return static_cast<float>(load<std::int16_t>(at)) * 0x1p-15f;
    case SampleFormat::I32: return static_cast<float>(load<std::int32_t>(at)) * 0x1p-31f;
    // Unsigned samples are centred first: 128 becomes 0 and 0 becomes -1.
    case SampleFormat::U8: return (static_cast<float>(load<std::uint8_t>(at)) - 128) * 0x1p-7f;
    case SampleFormat::U16: return (static_cast<float>(load<std::uint16_t>(at)) - 32768) * 0x1p-15f;
    default: return 0;
  }
}

}  // namespace

void note_once(RecordingNotice& notice, std::string text) {
  std::lock_guard hold(notice.lock);
  if (!notice.text) notice.text = std::move(text);
}

std::optional<std::string> read_locked_text(RecordingNotice& notice) {
  std::lock_guard hold(notice.lock);
  return notice.text;
}

std::string_view sample_format_name(SampleFormat format) {
  // Indexed by the enum's value, so the order must follow SampleFormat; the byte widths further
  // down depend on it too.
  constexpr std::string_view names[] = {"i8",  "i16", "i24", "i32", "i64", "u8",
                                        "u16", "u32", "u64", "f32", "f64"};
  return names[static_cast<std::size_t>(format)];
}

bool sample_format_supported(SampleFormat format) {
  switch (format) {
    case SampleFormat::F32:
    case SampleFormat::F64:
    case SampleFormat::I8:
    case SampleFormat::I16:
    case SampleFormat::I32:
    case SampleFormat::U8:
    case SampleFormat::U16: return true;
    default: return false;
  }
}

std::size_t sample_format_bytes(SampleFormat format) {
  constexpr std::size_t bytes[] = {1, 2, 3, 4, 8, 1, 2, 4, 8, 4, 8};
  return bytes[static_cast<std::size_t>(format)];
}

std::string full_recording_notice() {
  return fmt::format("Recording stops at {} minutes", kRecordingSeconds / 60);
}

SampleSink::SampleSink(std::shared_ptr<SampleBuffer> buffer,
                       std::shared_ptr<RecordingNotice> notice, std::uint32_t sample_rate,
                       std::uint16_t channels, SampleFormat format)
    : buffer_(std::move(buffer)),
      notice_(std::move(notice)),
      limit_(std::uint64_t{sample_rate} * kRecordingSeconds),
      frame_(channels == 0 ? 1 : channels),
      format_(format) {}

std::optional<std::string> SampleSink::push_samples(std::span<const std::byte> data,
                                                    SampleFormat format) {
  if (format != format_) return "host supplied incorrect sample type";
  const std::size_t width = sample_format_bytes(format);
  // Trailing bytes that do not fill a sample are ignored.
  const std::size_t n = data.size() / width;
  std::lock_guard hold(buffer_->lock);
  std::vector<float>& out = buffer_->samples;
  // The limit counts mono samples: at 48000 per second it is 48000 * 300 = 14400000.
  if (out.size() >= limit_) {
    note_once(*notice_, full_recording_notice());
    return std::nullopt;
  }
  // Rounded up for a partial last frame: 5 samples in 2 channels give 3 frames.
  out.reserve(out.size() + (n + frame_ - 1) / frame_);
  for (std::size_t first = 0; first < n; first += frame_) {
    // A short last frame is averaged over the samples it has; in that example the third frame has
    // one.
    const std::size_t count = std::min<std::size_t>(frame_, n - first);
    float sum = 0;
    for (std::size_t k = 0; k < count; ++k)
      sum += to_float(data.data() + (first + k) * width, format);
    out.push_back(sum / static_cast<float>(count));
  }
  return std::nullopt;
}

}  // namespace app
