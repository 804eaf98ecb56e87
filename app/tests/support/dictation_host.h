#pragma once
// An audio host for tests: a default input device (or none) that, once playing, hands the sink
// the samples it was given, in one buffer, so no test needs a microphone.
#include "app/src/dictation/audio_host.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace apptest {

struct FedAudio {
  bool device = true;
  std::optional<std::string> config_error;
  app::InputConfig config{.sample_rate = 16000, .channels = 1, .format = app::SampleFormat::F32};
  std::optional<std::string> play_error;
  // Float samples delivered once the stream plays (as interleaved frames of config.channels).
  std::vector<float> samples;
  // Reported as the stream's failure once delivered.
  std::optional<std::string> failure;
  // A microphone slow to open: the device tells its configuration only once the test opens
  // the gate, and the gate says when the microphone's thread has ended.
  std::shared_ptr<struct MicrophoneGate> gate;
};

struct MicrophoneGate {
  void open();
  // Whether the thread that opened the microphone has ended.
  bool thread_ended();

  void wait_open();
  void note_thread_ended();

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  bool open_ = false;
  bool ended_ = false;
};

std::shared_ptr<app::AudioHost> fed_audio_host(FedAudio audio);
// A spoken-like signal: `seconds` of a 440 Hz tone at the given rate.
std::vector<float> tone(double seconds, std::uint32_t rate);

}  // namespace apptest
