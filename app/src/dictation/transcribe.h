#pragma once
// Recorded audio to text: at 16 kHz, through the person's `dictationCommand` (run on a WAV file
// of the recording) or through the on-device speech model, then cleaned into one line of words.
#include "app/src/dictation/recording.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app {

inline constexpr std::uint32_t kSpeechRate = 16000;

// The recording's words, or the sentence that says why there are none. Blocking.
std::expected<std::string, std::string> record_and_transcribe(
    const std::optional<std::string>& command, RecordedAudio audio);

// `samples` at `rate` brought to 16 kHz: means over each output step when the rate is higher,
// linear interpolation when it is lower; a rate of 16 kHz or 0 keeps them as they are.
std::vector<float> resample_to_16k(std::span<const float> samples, std::uint32_t rate);
// The whole file: a 44-byte header (PCM, mono, 16 kHz, 16 bits) and the samples.
std::string wav_bytes(std::span<const float> samples);
// The words of the trimmed command, split at Unicode white space, each "{file}" replaced by
// `path`; the path is added as one more word when the command names no "{file}".
std::vector<std::string> dictation_command_words(std::string_view command, std::string_view path);
// How long the person's command may take, and how much it may write on each output: past either
// it is ended, with its children, and the dictation fails saying which.
struct DictationCommandLimits {
  // As long as the longest recording lasts.
  std::chrono::milliseconds time{std::chrono::seconds(300)};
  std::size_t output_bytes = 1 << 20;
};
// Writes the recording as a WAV file into this run's private folder, runs the command on it and
// deletes it again.
std::expected<std::string, std::string> run_dictation_command(std::string_view command,
                                                              std::span<const float> samples,
                                                              DictationCommandLimits limits = {});

// The folders that may hold the application's resources: the executable's own, then
// "resources" beside it (when its folder has a parent).
std::vector<std::filesystem::path> resource_folders(const std::filesystem::path& executable);
// The speech model: KVO_DICTATION_MODEL when set and not empty, else models/ggml-base.en-q5_1.bin
// in the first resource folder that has it; the no-model sentence when none does.
std::expected<std::filesystem::path, std::string> find_speech_model();

// The on-device recogniser on 16 kHz samples (already padded): the joined segment texts.
std::expected<std::string, std::string> recognise_with_model(const std::filesystem::path& model,
                                                             std::span<const float> samples);
// Whether the processor offers what the recogniser's build needs (AVX2, FMA, F16C, BMI2).
bool processor_runs_recogniser();

}  // namespace app
