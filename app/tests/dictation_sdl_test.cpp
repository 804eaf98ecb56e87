// SDL2's audio capture as the recordings' host, on SDL's file-fed driver: the samples of a raw
// fixture the test writes come back from a recording, mixed to mono at the device's rate.
#include "app/src/dictation/audio_host.h"
#include "app/src/dictation/recording.h"
#include "app/tests/support/dictation_host.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

TEST(DictationSdl, ARecordingFromTheFileFedDriverHoldsTheFixturesSamples) {
  const auto fixture = std::filesystem::temp_directory_path() /
                       ("qv-dictation-sdl-" + std::to_string(::getpid()) + ".raw");
  const std::vector<float> samples = apptest::tone(0.25, 48000);
  std::ofstream(fixture, std::ios::binary)
      .write(reinterpret_cast<const char*>(samples.data()),
             static_cast<std::streamsize>(samples.size() * sizeof(float)));
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILEIN", fixture.c_str(), 1);
  app::use_audio_host(app::sdl_audio_host());
  auto recording = app::start_microphone_thread();
  ASSERT_TRUE(recording) << recording.error();
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  app::RecordedAudio audio = app::finish_recording(std::move(*recording));
  app::use_audio_host(nullptr);
  std::filesystem::remove(fixture);
  EXPECT_EQ(audio.sample_rate, 48000u);
  ASSERT_GE(audio.samples.size(), samples.size() / 2) << "a part of the fixture at least";
  for (std::size_t i = 0; i < std::min(audio.samples.size(), samples.size()); ++i)
    ASSERT_FLOAT_EQ(audio.samples[i], samples[i]) << i;
}

}  // namespace
