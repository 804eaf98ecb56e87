/*
 * Stands in for a microphone by pushing prepared samples through the app's capture interfaces. The
 * host copies its FedAudio into each stream it builds, and play() hands the sink all samples
 * before it returns. Copies share one MicrophoneGate, whose two flags only go from false to true.
 */
#include "app/tests/support/dictation_host.h"

#include <cmath>
#include <numbers>
#include <thread>

namespace apptest {

namespace {

class FedStream final : public app::CaptureStream {
 public:
  FedStream(const FedAudio& audio, std::shared_ptr<app::SampleSink> sink)
      : audio_(audio), sink_(std::move(sink)) {}
  std::optional<std::string> play() override {
    // A play error returns before any sample reaches the sink.
    if (audio_.play_error) return audio_.play_error;
    (void)sink_->push_samples(std::as_bytes(std::span(audio_.samples)), app::SampleFormat::F32);
    return std::nullopt;
  }
  std::optional<std::string> failure() override { return audio_.failure; }

 private:
  FedAudio audio_;
  std::shared_ptr<app::SampleSink> sink_;
};

class FedHost final : public app::AudioHost {
 public:
  explicit FedHost(FedAudio audio) : audio_(std::move(audio)) {}
  bool has_default_input() override { return audio_.device; }
  std::expected<app::InputConfig, std::string> default_input_config() override {
    // The wait comes before the error check, so a closed gate holds back a configuration error
    // too.
    if (audio_.gate) audio_.gate->wait_open();
    if (audio_.config_error) return std::unexpected(*audio_.config_error);
    return audio_.config;
  }
  std::expected<std::unique_ptr<app::CaptureStream>, std::string> build_input_stream(
      const app::InputConfig&, std::shared_ptr<app::SampleSink> sink) override {
    return std::make_unique<FedStream>(audio_, std::move(sink));
  }
  void thread_ending() override {
    if (audio_.gate) audio_.gate->note_thread_ended();
  }

 private:
  FedAudio audio_;
};

}  // namespace

void MicrophoneGate::open() {
  std::lock_guard hold(lock_);
  open_ = true;
  changed_.notify_all();
}

void MicrophoneGate::wait_open() {
  // The predicate lets a call made after open() return at once, and sends a waiter woken by
  // note_thread_ended() back to sleep.
  std::unique_lock hold(lock_);
  changed_.wait(hold, [&] { return open_; });
}

void MicrophoneGate::note_thread_ended() {
  std::lock_guard hold(lock_);
  ended_ = true;
  changed_.notify_all();
}

bool MicrophoneGate::thread_ended() {
  std::lock_guard hold(lock_);
  return ended_;
}

std::shared_ptr<app::AudioHost> fed_audio_host(FedAudio audio) {
  return std::make_shared<FedHost>(std::move(audio));
}

std::vector<float> tone(double seconds, std::uint32_t rate) {
  // The length is cut to whole samples: 0.5 seconds at 16000 gives 8000. A zero rate gives an
  // empty vector, so the loop never divides by it.
  std::vector<float> out(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = 0.3f * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * i / rate));
  return out;
}

}  // namespace apptest
