// Dictation's pure steps: the recogniser's output cleaned into words, the words placed at a
// caret, the audio brought to 16 kHz and written as WAV, the command's words, the sink that
// mixes the host's buffers to mono, and the composer ring's points.
#include "app/src/dictation/dictated_words.h"
#include "app/src/dictation/sample_sink.h"
#include "app/src/dictation/transcribe.h"
#include "app/src/views/composer/progress_ring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// Pins the exact result of each step that needs no device, process or window. A real dictation
// runs them in another order than the tests: the sink fills a buffer, the buffer is resampled and
// written as WAV, the command's output is cleaned, and the words go in at the caret. The tests
// share no state, so each can run alone.
TEST(DictationText, CleanTranscriptDropsTimeRangesBracketedNoiseAndExtraSpace) {
  // A bracket ends at the first closing one, with no nesting: in "a (b (c) d) e" the cut stops
  // after "c)" and "d) e" stays. An opening bracket that is never closed takes the rest of the
  // text with it.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"[00:00:00.000 --> 00:00:02.000]  Hello world.\n[00:00:02.000 --> 00:00:04.000]  "
       "[BLANK_AUDIO]\n",
       "Hello world."},
      {"(wind blowing) Send it now.", "Send it now."},
      {"Use [x] here", "Use here"},
      {"a (b (c) d) e", "a d) e"},
      {"keep ] this", "keep ] this"},
      {"[no timestamp] text (no arrow)", "text"},
      {"[00:01 --> 00:02 unfinished", ""},
      {"  \r\n\t \n ", ""},
      {"one\r\ntwo\u00a0 three", "one two three"},
      {"open (never closed", "open"},
  };
  for (const Case& c : cases) EXPECT_EQ(app::clean_transcript(c.in), c.out) << c.in;
}

// The cursor is a byte offset, and the one returned sits after everything inserted, an added space
// included: "hello" put before "world" gives 6, not 5. In "a c" at 1 the space that follows is
// reused, so the cursor ends at 3. An offset past the end, such as 99, counts as the end.
TEST(DictationText, InsertDictatedTextAddsOnlyTheMissingSpaces) {
  struct Case {
    const char* target;
    std::size_t cursor;
    const char* dictated;
    const char* text;
    std::size_t at;
  } cases[] = {
      {"hello", 5, "world", "hello world", 11},
      {"world", 0, "hello", "hello world", 6},
      {"a c", 1, "b", "a b c", 3},
      {"", 0, "hi", "hi", 2},
      {"hello", 99, "x", "hello x", 7},
      {"two words", 9, "two more", "two words two more", 18},
      // Inside the two bytes of "é": before the character.
      {"caf\u00e9", 4, "x", "caf x \u00e9", 6},
  };
  for (const Case& c : cases) {
    auto put = app::insert_dictated_text(c.target, c.cursor, c.dictated);
    EXPECT_EQ(put.text, c.text) << c.target;
    EXPECT_EQ(put.cursor, c.at) << c.target;
  }
}

TEST(DictationText, ResamplingMeansDownAndInterpolatesUp) {
  std::vector<float> high(4800);
  // The values run 0, 1, 2, so the three inputs behind each output at 48 kHz average 1; keeping
  // every third sample from the first would give 0.
  for (std::size_t i = 0; i < high.size(); ++i) high[i] = static_cast<float>(i % 3);
  auto down = app::resample_to_16k(high, 48000);
  ASSERT_EQ(down.size(), 1600u);
  for (float s : down) EXPECT_FLOAT_EQ(s, 1.0f);
  std::vector<float> low(800);
  for (std::size_t i = 0; i < low.size(); ++i) low[i] = static_cast<float>(i);
  auto up = app::resample_to_16k(low, 8000);
  ASSERT_EQ(up.size(), 1600u);
  EXPECT_FLOAT_EQ(up[1], 0.5f);
  EXPECT_FLOAT_EQ(up[2], 1.0f);
  // Output i reads input position i / 2, so the last, 1599, falls at 799.5, beyond the input, and
  // holds 799.
  EXPECT_FLOAT_EQ(up.back(), 799.0f) << "the last one is the last input sample";
  EXPECT_EQ(app::resample_to_16k(low, 16000), low);
  EXPECT_EQ(app::resample_to_16k(low, 0), low);
}

TEST(DictationText, WavBytesHoldTheHeaderAndRoundedSamples) {
  const std::vector<float> samples(8000, 0.5f);
  const std::string wav = app::wav_bytes(samples);
  ASSERT_EQ(wav.size(), 44u + 16000u);
  // Copies the bytes in the machine's own order, so these checks need a little-endian machine, as
  // WAV fields are little-endian.
  auto u32 = [&](std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, wav.data() + at, 4);
    return v;
  };
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  // The RIFF size leaves out the first 8 bytes: 44 + 16000 - 8.
  EXPECT_EQ(u32(4), 16036u);
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(u32(24), 16000u);
  EXPECT_EQ(u32(28), 32000u);
  EXPECT_EQ(wav.substr(36, 4), "data");
  EXPECT_EQ(u32(40), 16000u);
  std::int16_t first;
  std::memcpy(&first, wav.data() + 44, 2);
  EXPECT_EQ(first, 16384) << "0.5 × 32767 rounded half away from zero";
  // Input beyond ±1 is clamped, and the scale is 32767 both ways, so the lowest result is -32767
  // and not -32768.
  const std::string loud = app::wav_bytes(std::vector<float>{2.0f, -2.0f});
  std::int16_t high, low;
  std::memcpy(&high, loud.data() + 44, 2);
  std::memcpy(&low, loud.data() + 46, 2);
  EXPECT_EQ(high, 32767);
  EXPECT_EQ(low, -32767);
}

// The path replaces {file} even inside a longer word, and is appended only when no word has it.
// Words also split at Unicode spaces such as U+3000.
TEST(DictationText, CommandWordsPutThePathInPlaceOfFileOrAfterThem) {
  using V = std::vector<std::string>;
  EXPECT_EQ(app::dictation_command_words("  rec --fast {file} --quiet ", "/r/a.wav"),
            (V{"rec", "--fast", "/r/a.wav", "--quiet"}));
  EXPECT_EQ(app::dictation_command_words("rec", "/r/a.wav"), (V{"rec", "/r/a.wav"}));
  EXPECT_EQ(app::dictation_command_words("rec in={file}.x", "/r/a.wav"),
            (V{"rec", "in=/r/a.wav.x"}));
  EXPECT_EQ(app::dictation_command_words("rec\u3000-v", "/p"), (V{"rec", "-v", "/p"}));
}

TEST(DictationText, TheSinkMixesFramesToMonoAndStopsAtFiveMinutes) {
  auto buffer = std::make_shared<app::SampleBuffer>();
  auto notice = std::make_shared<app::RecordingNotice>();
  app::SampleSink stereo(buffer, notice, 1, 2, app::SampleFormat::I16);
  const std::int16_t frames[] = {32767, -32768, 0, 0, 16384};
  EXPECT_FALSE(stereo.push_samples(std::as_bytes(std::span(frames)), app::SampleFormat::I16));
  ASSERT_EQ(buffer->samples.size(), 3u);
  EXPECT_FLOAT_EQ(buffer->samples[0], (32767 * 0x1p-15f - 1.0f) / 2);
  EXPECT_FLOAT_EQ(buffer->samples[1], 0.0f);
  EXPECT_FLOAT_EQ(buffer->samples[2], 0.5f) << "a short last frame is averaged over what it has";
  EXPECT_EQ(stereo.push_samples(std::as_bytes(std::span(frames)), app::SampleFormat::F32),
            "host supplied incorrect sample type");

  // A rate of 1 Hz keeps 300 samples; the call that crosses the limit still appends all.
  buffer->samples.assign(299, 0.0f);
  // Unsigned 8-bit audio is centred on 128, so 128 is silence and 255 becomes 127/128.
  const std::uint8_t bytes[] = {128, 255};
  app::SampleSink mono(buffer, notice, 1, 0, app::SampleFormat::U8);
  EXPECT_FALSE(mono.push_samples(std::as_bytes(std::span(bytes)), app::SampleFormat::U8));
  EXPECT_EQ(buffer->samples.size(), 301u) << "0 channels is mono";
  EXPECT_FLOAT_EQ(buffer->samples.back(), 127 * 0x1p-7f);
  // The call that crosses the limit leaves no notice; the next one finds the buffer full, appends
  // nothing and leaves it.
  EXPECT_FALSE(app::read_locked_text(*notice));
  EXPECT_FALSE(mono.push_samples(std::as_bytes(std::span(bytes)), app::SampleFormat::U8));
  EXPECT_EQ(buffer->samples.size(), 301u);
  EXPECT_EQ(app::read_locked_text(*notice), "Recording stops at 5 minutes");
  app::note_once(*notice, "The microphone stopped: gone");
  EXPECT_EQ(app::read_locked_text(*notice), "Recording stops at 5 minutes")
      << "a later notice never replaces the first, and reading leaves it";
}

// A ring of n steps has n + 1 points, both ends included, and y grows downward: with centre (8, 8)
// and radius 6 the top is (8, 2).
TEST(DictationText, RingPointsStartAtTheTopAndRunClockwise) {
  auto quarter = app::progress_ring_points(0.25f, 16, 8, 8, 6);
  ASSERT_EQ(quarter.size(), 17u);
  EXPECT_NEAR(quarter.front().x.f(), 8, 1e-4);
  EXPECT_NEAR(quarter.front().y.f(), 2, 1e-4);
  EXPECT_NEAR(quarter.back().x.f(), 14, 1e-4) << "a quarter ends at the right-hand point";
  EXPECT_NEAR(quarter.back().y.f(), 8, 1e-4);
  auto tiny = app::progress_ring_points(0.005f, 1, 0, 0, 6);
  ASSERT_EQ(tiny.size(), 2u);
  const float a = 0.005f * 2 * std::numbers::pi_v<float>;
  EXPECT_NEAR(tiny[1].x.f(), 6 * std::sin(a), 1e-5);
  auto full = app::progress_ring_points(1, 64, 0, 0, 6);
  ASSERT_EQ(full.size(), 65u);
  EXPECT_NEAR(full.back().x.f(), full.front().x.f(), 1e-4);
  EXPECT_NEAR(full.back().y.f(), full.front().y.f(), 1e-4);
}

}  // namespace
