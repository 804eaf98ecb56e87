// A recording from a fed audio host, and its audio turned into words by a dictation command the
// test writes, with every error text of the capture and the recognition.
#include "app/src/dictation/recording.h"
#include "app/src/dictation/transcribe.h"
#include "app/tests/support/dictation_host.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

namespace {

// Runs capture and recognition with a fed audio host in place of a microphone and shell scripts in
// place of a recogniser. Capture tests set the host, start the microphone thread, then hand the
// recording to finish_recording; recognition tests pass samples straight to the transcribing
// calls. The host must be set before the thread starts, and it stays set until TearDown clears it.
// Each test has its own folder, named by process and test so that parallel runs don't meet, for
// its scripts and what they write down.
class DictationTranscribe : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("qv-dictation-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    app::use_audio_host(nullptr);
    std::filesystem::remove_all(dir_);
  }
  // An executable shell script in the test's folder.
  std::string script(const std::string& name, const std::string& body) {
    const auto path = dir_ / name;
    // The stream is a temporary, closed at the end of this statement, so the script is complete
    // before it runs; Linux refuses to execute a file still open for writing.
    std::ofstream(path) << "#!/bin/sh\n" << body;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path.string();
  }
  std::filesystem::path dir_;
};

// Each stereo frame is averaged, (0.5 + 0.25) / 2 = 0.375 and (-1 + 1) / 2 = 0, while the rate
// stays the device's own: resampling belongs to the transcribing step.
TEST_F(DictationTranscribe, ARecordingYieldsTheFedSamplesAndItsRate) {
  apptest::FedAudio audio;
  audio.config = {.sample_rate = 48000, .channels = 2, .format = app::SampleFormat::F32};
  audio.samples = {0.5f, 0.25f, -1.0f, 1.0f};
  app::use_audio_host(apptest::fed_audio_host(audio));
  auto recording = app::start_microphone_thread();
  ASSERT_TRUE(recording) << recording.error();
  EXPECT_FALSE(app::read_locked_text(**recording));
  app::RecordedAudio got = app::finish_recording(std::move(*recording));
  EXPECT_EQ(got.sample_rate, 48000u);
  EXPECT_EQ(got.samples, (std::vector<float>{0.375f, 0.0f}));
}

TEST_F(DictationTranscribe, EachCaptureFailureHasItsSentence) {
  // Each row sets only the part that fails and leaves the rest of the fed audio at its defaults.
  struct Case {
    apptest::FedAudio audio;
    const char* error;
  } cases[] = {
      {{.device = false}, "No microphone available"},
      {{.config_error = "not a capture endpoint"},
       "No microphone available: not a capture endpoint"},
      {{.config = {.sample_rate = 16000, .channels = 1, .format = app::SampleFormat::U32}},
       "The microphone's sample format (u32) is not supported"},
      {{.play_error = "busy"}, "Cannot start the microphone: busy"},
  };
  for (const Case& c : cases) {
    app::use_audio_host(apptest::fed_audio_host(c.audio));
    auto recording = app::start_microphone_thread();
    ASSERT_FALSE(recording);
    EXPECT_EQ(recording.error(), c.error);
  }
}

TEST_F(DictationTranscribe, AStreamThatFailsLeavesItsNoticeAndKeepsWhatItHad) {
  apptest::FedAudio audio;
  audio.samples = {0.1f, 0.2f};
  audio.failure = "device unplugged";
  app::use_audio_host(apptest::fed_audio_host(audio));
  auto recording = app::start_microphone_thread();
  ASSERT_TRUE(recording);
  // The start has already succeeded when the stream fails, so the failure arrives as a notice at a
  // moment the test can't know, and has to be waited for.
  qvtest::wait_until([&] { return app::read_locked_text(**recording).has_value(); });
  EXPECT_EQ(app::read_locked_text(**recording), "The microphone stopped: device unplugged");
  EXPECT_EQ(app::finish_recording(std::move(*recording)).samples.size(), 2u);
}

TEST_F(DictationTranscribe, TheCommandGetsA16kWavAndItsOutputIsCleaned) {
  const std::string seen = (dir_ / "seen").string();
  // The script's second argument is the path, the first being "--in". It copies the file because
  // the recording is deleted once the command has run.
  const std::string command =
      script("recognise",
             "cp \"$2\" '" + seen + "'\nprintf '[00:00 --> 00:01] hello (cough)\\n  world\\n'\n");
  auto text =
      app::record_and_transcribe(command + " --in {file}", {apptest::tone(0.5, 48000), 48000});
  ASSERT_TRUE(text) << text.error();
  EXPECT_EQ(*text, "hello world");
  std::ifstream copy(seen, std::ios::binary);
  const std::string wav((std::istreambuf_iterator<char>(copy)), {});
  // Half a second at 48 kHz is 24,000 samples, a third of which remain at 16 kHz, with 2 bytes
  // each after the 44 of the header.
  EXPECT_EQ(wav.size(), 44u + 16000u) << "8,000 samples at 16 kHz, not padded";
}

TEST_F(DictationTranscribe, TheRecordingIsWrittenPrivatelyAndRemovedAfterwards) {
  const std::string seen = (dir_ / "where").string();
  // The command has no {file}, so the path comes as the first argument. The folder's mode is read
  // while the script runs, since the recording is gone afterwards.
  const std::string command =
      script("where", "echo \"$1\" > '" + seen + "'\nstat -c %a \"$(dirname \"$1\")\" >> '" + seen +
                          "'\necho ok\n");
  ASSERT_TRUE(app::record_and_transcribe(command, {apptest::tone(0.3, 16000), 16000}));
  std::ifstream in(seen);
  std::string path, mode;
  std::getline(in, path);
  std::getline(in, mode);
  EXPECT_NE(path.find("quelvarine-dictation-"), std::string::npos) << path;
  EXPECT_EQ(mode, "700");
  EXPECT_FALSE(std::filesystem::exists(path)) << "deleted after the command ran";
}

TEST_F(DictationTranscribe, EachRecognitionFailureHasItsSentence) {
  // Only the last line of the error output is reported, with its spaces and carriage return
  // trimmed. The rows that expect another sentence also show that the command was not reached.
  const std::string failing =
      script("fail", "echo first >&2\necho '  last words \r' >&2\nexit 2\n");
  const std::string silent = script("silent", "exit 3\n");
  // Exactly a quarter of a second at 16 kHz, the shortest length accepted: 3,999 samples, or
  // 11,999 at 48 kHz, count as nothing recorded.
  std::vector<float> quiet(4000, 0.0f);
  std::vector<float> nearly = quiet;
  // One sample of 0.01 is enough for the audio not to count as silence, so these rows get as far
  // as the command.
  nearly[17] = 0.01f;
  struct Case {
    std::optional<std::string> command;
    app::RecordedAudio audio;
    std::string error;
  } cases[] = {
      {failing, {{}, 16000}, "Nothing was recorded"},
      {failing, {std::vector<float>(3999, 0.1f), 16000}, "Nothing was recorded"},
      {failing, {std::vector<float>(11999, 0.1f), 48000}, "Nothing was recorded"},
      {failing,
       {quiet, 16000},
       "The microphone sent only silence: check that Quelvarine may use it (on macOS: System "
       "Settings, Privacy & Security, Microphone)"},
      {failing, {nearly, 0}, "Speech-to-text failed: last words"},
      {silent, {nearly, 16000}, "Speech-to-text failed: "},
      {(dir_ / "missing-program").string() + " -x", {nearly, 16000}, ""},
  };
  for (const Case& c : cases) {
    auto text = app::record_and_transcribe(c.command, c.audio);
    ASSERT_FALSE(text) << *text;
    // An empty text marks the row whose message ends in the system's own reason, so only its start
    // is compared; it names the program without its arguments.
    if (c.error.empty())
      EXPECT_TRUE(
          text.error().starts_with("Cannot run " + (dir_ / "missing-program").string() + ": "))
          << text.error();
    else
      EXPECT_EQ(text.error(), c.error);
  }
}

// A command that writes without end, or never ends, is stopped at its limit (its children with
// it) and the dictation says which limit it passed; within them its words come through.
TEST_F(DictationTranscribe, ACommandIsHeldToItsTimeAndOutputLimits) {
  const std::vector<float> speech = apptest::tone(0.3, 16000);
  // The path is appended after /dev/zero, which never ends, so cat never gets to the recording.
  auto flood = app::record_and_transcribe("cat /dev/zero", {speech, 16000});
  ASSERT_FALSE(flood);
  EXPECT_EQ(flood.error(), "Speech-to-text failed: cat wrote more than 1 MB");

  // The background sleep inherits the script's output, so stopping the shell alone would leave
  // that output held open for 30 seconds.
  const std::string stuck = script("stuck", "sleep 30 &\nwait\n");
  const app::DictationCommandLimits second{.time = std::chrono::seconds(1)};
  auto late = app::run_dictation_command(stuck, speech, second);
  ASSERT_FALSE(late);
  EXPECT_EQ(late.error(), "Speech-to-text failed: " + stuck + " did not finish within 1 s");

  const std::string words = script("words", "printf 'just enough'\n");
  // The words are 11 bytes long, so a limit of 11 lets them through and 10 does not: the limit
  // itself is allowed.
  EXPECT_EQ(app::run_dictation_command(words, speech, {.output_bytes = 11}), "just enough");
  EXPECT_EQ(app::run_dictation_command(words, speech, {.output_bytes = 10}).error(),
            "Speech-to-text failed: " + words + " wrote more than 10 B");
}

TEST_F(DictationTranscribe, WithoutACommandTheSpeechModelIsLookedFor) {
  std::vector<float> speech = apptest::tone(0.5, 16000);
  ::unsetenv("KVO_DICTATION_MODEL");
  // A blank command counts as none, so the search for a model starts instead of an attempt to run
  // an empty program.
  for (const char* blank : {"", "   "}) {
    auto text = app::record_and_transcribe(std::string(blank), {speech, 16000});
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error(),
              "No speech model: this copy of the app carries none. Install the app from a release "
              "package, or set dictationCommand in settings");
  }
  ::setenv("KVO_DICTATION_MODEL", "", 1);
  EXPECT_FALSE(app::find_speech_model()) << "an empty value is ignored";
  const std::string missing = (dir_ / "no-model.bin").string();
  ::setenv("KVO_DICTATION_MODEL", missing.c_str(), 1);
  // The variable is unset right after this call and before the assertions, so a failed one can't
  // leave it set for later tests.
  auto text = app::record_and_transcribe(std::nullopt, {speech, 16000});
  ::unsetenv("KVO_DICTATION_MODEL");
  ASSERT_FALSE(text);
  // The processor is checked before the model is loaded, so the sentence depends on the machine
  // running the test.
  if (app::processor_runs_recogniser())
    EXPECT_TRUE(text.error().starts_with("Cannot load the speech model " + missing + ": "))
        << text.error();
  else
    EXPECT_EQ(text.error(), "Dictation needs a processor with AVX2 (most made since 2013)");
}

TEST_F(DictationTranscribe, ResourceFoldersAreTheExecutablesAndResourcesBesideIt) {
  using V = std::vector<std::filesystem::path>;
  // The second folder is a sibling of the executable's folder, not inside it. A bare name has no
  // folder and gives an empty list.
  EXPECT_EQ(app::resource_folders("/opt/q/bin/quelvarine"), (V{"/opt/q/bin", "/opt/q/resources"}));
  EXPECT_EQ(app::resource_folders("quelvarine"), V{});
}

}  // namespace
