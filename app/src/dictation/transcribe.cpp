/*
 * Turns a finished recording into words, or into a sentence that explains the failure.
 * record_and_transcribe drives the rest: it brings the samples to 16 kHz, turns away recordings
 * that are too short or wholly silent, then takes one of two routes. A command that is not blank
 * gets the recording as a temporary WAV file, and its standard output becomes the transcript.
 * Otherwise the model file is located, the samples are padded, the processor is checked and the
 * on-device recogniser runs. Both routes pass their text through clean_transcript.
 */
#include "app/src/dictation/transcribe.h"

#include "app/src/dictation/dictated_words.h"
#include "app/src/media/chip_labels.h"
#include "app/src/model/text.h"
#include "platform/src/folders.h"
#include "platform/src/io_error.h"
#include "platform/src/private_folder.h"
#include "platform/src/process.h"
#include "platform/src/utf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace app {

namespace {

// Both limits count samples at 16 kHz, so they hold only after resampling.
constexpr std::size_t kShortest = 4000;     // a quarter of a second at 16 kHz
constexpr std::size_t kModelLeast = 17600;  // 1.1 s: the recogniser wants at least this much
constexpr std::string_view kModelName = "ggml-base.en-q5_1.bin";

// Writes the lowest byte first, as WAV requires, whatever the byte order of the machine: 16000
// (0x3E80) becomes 80 3E 00 00.
void put_u32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put_u16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

// The last line of a program's error output, trimmed.
std::string last_line(std::string_view text) {
  // Drops the final line break first, or the last line would be the empty text after it:
  // "a\r\nb\r\n" gives "b".
  if (text.ends_with('\n')) text.remove_suffix(1);
  const std::size_t start = text.rfind('\n');
  std::string_view line = start == std::string_view::npos ? text : text.substr(start + 1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return std::string(trim_unicode(line));
}

}  // namespace

std::vector<float> resample_to_16k(std::span<const float> samples, std::uint32_t rate) {
  if (rate == kSpeechRate || rate == 0) return {samples.begin(), samples.end()};
  const double ratio = static_cast<double>(rate) / kSpeechRate;
  const std::size_t n = samples.size();
  // Rounds down, so a remainder shorter than one output step is dropped. No samples give a count
  // of 0, and neither loop runs.
  const auto count = static_cast<std::size_t>(std::floor(static_cast<double>(n) / ratio));
  std::vector<float> out(count);
  if (ratio > 1) {
    for (std::size_t i = 0; i < count; ++i) {
      // Each output step averages the inputs from its start up to the next step's start, so none
      // is skipped or used twice. At 44100 Hz the ratio is 2.75625, and the first three steps
      // cover inputs 0-1, 2-4 and 5-7.
      const auto start = static_cast<std::size_t>(std::floor(static_cast<double>(i) * ratio));
      auto end = static_cast<std::size_t>(std::floor(static_cast<double>(i + 1) * ratio));
      // Keeps at least one input in the step, so the division below never has a zero divisor, and
      // keeps the end inside the recording.
      end = std::min(std::max(end, start + 1), n);
      float sum = 0;
      for (std::size_t k = start; k < end; ++k) sum += samples[k];
      out[i] = sum / static_cast<float>(end - start);
    }
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      const double p = static_cast<double>(i) * ratio;
      const auto j = static_cast<std::size_t>(std::floor(p));
      // The last input has no right neighbour, so it serves as its own and its value is held. At
      // 8000 Hz the ratio is 0.5: output 1 lies halfway between inputs 0 and 1.
      const std::size_t k = std::min(j + 1, n - 1);
      out[i] =
          samples[j] + (samples[k] - samples[j]) * static_cast<float>(p - static_cast<double>(j));
    }
  }
  return out;
}

std::string wav_bytes(std::span<const float> samples) {
  const std::uint64_t count = samples.size();
  // Two bytes per sample. From 2^31 samples on, the size no longer fits the 32-bit field, which
  // then holds the largest value instead of a wrapped one.
  const std::uint32_t data = count >= (std::uint64_t{1} << 31)
                                 ? std::numeric_limits<std::uint32_t>::max()
                                 : static_cast<std::uint32_t>(count * 2);
  // The RIFF size counts everything after its own first 8 bytes: 36 more header bytes and the
  // data. One second of sound has 32000 data bytes and a RIFF size of 32036. The sum is capped as
  // well, so that it cannot wrap.
  const std::uint32_t riff = data > std::numeric_limits<std::uint32_t>::max() - 36
                                 ? std::numeric_limits<std::uint32_t>::max()
                                 : data + 36;
  std::string out;
  out.reserve(44 + 2 * samples.size());
  out.append("RIFF");
  put_u32(out, riff);
  out.append("WAVEfmt ");
  put_u32(out, 16);
  put_u16(out, 1);
  put_u16(out, 1);
  put_u32(out, kSpeechRate);
  put_u32(out, kSpeechRate * 2);
  put_u16(out, 2);
  put_u16(out, 16);
  out.append("data");
  put_u32(out, data);
  for (float s : samples) {
    // Clamping comes before scaling, so samples beyond full scale flatten instead of wrapping to
    // the opposite sign. 1.0 becomes 32767, -1.0 becomes -32767 and 0.5 becomes 16384.
    const double scaled = std::round(static_cast<double>(std::clamp(s, -1.0f, 1.0f)) * 32767);
    put_u16(out, static_cast<std::uint16_t>(
                     static_cast<std::int16_t>(std::clamp(scaled, -32768.0, 32767.0))));
  }
  return out;
}

// Splits before it replaces, so a path with spaces stays within one word: "tool --in={file}" with
// "/tmp/a b.wav" gives "tool" and "--in=/tmp/a b.wav". There is no shell-style quoting. The result
// always has at least one word.
std::vector<std::string> dictation_command_words(std::string_view command, std::string_view path) {
  std::vector<std::string> words;
  bool named = false;
  platform::for_each_word(trim_unicode(command), [&](std::string_view word) {
    std::string out;
    for (std::size_t at = 0;;) {
      const std::size_t hit = word.find("{file}", at);
      out.append(word.substr(at, hit == std::string_view::npos ? word.npos : hit - at));
      if (hit == std::string_view::npos) break;
      out.append(path);
      named = true;
      // Steps over the six characters of "{file}". The search goes on in the original word, so an
      // inserted path is never searched for "{file}" itself.
      at = hit + 6;
    }
    words.push_back(std::move(out));
    return true;
  });
  if (!named) words.emplace_back(path);
  return words;
}

// Expects a command that is not blank, as its first word is the program to run;
// record_and_transcribe checks this beforehand. Blocks until the program ends or reaches a limit.
std::expected<std::string, std::string> run_dictation_command(std::string_view command,
                                                              std::span<const float> samples,
                                                              DictationCommandLimits limits) {
  // The counter separates recordings within this process, also across threads, and the process id
  // in the file name separates running processes.
  static std::atomic<std::uint64_t> counter{0};
  const std::uint64_t n = counter.fetch_add(1);
  auto folder = platform::private_run_folder();
  if (!folder)
    return std::unexpected(fmt::format("Cannot write the recording: {}", folder.error()));
  const std::filesystem::path file =
      *folder / fmt::format("quelvarine-dictation-{}-{}.wav", static_cast<long>(::getpid()), n);
  if (auto written = platform::write_new_file(file, wav_bytes(samples)); !written)
    return std::unexpected(fmt::format("Cannot write the recording: {}", written.error()));
  std::vector<std::string> words =
      dictation_command_words(command, platform::utf8_lossy(file.string()));
  // In a group of its own, so that a command ended at a limit takes what it started with it.
  platform::ChildCommand child{
      .program = words.front(), .args = {std::next(words.begin()), words.end()}, .own_group = true};
  auto ran = platform::run_process(child, limits.time, limits.output_bytes);
  std::error_code ignored;
  // The recording is deleted before the outcome is looked at, so every return below leaves no file
  // behind. A failed removal does not change the result.
  std::filesystem::remove(file, ignored);
  if (!ran)
    return std::unexpected(fmt::format("Cannot run {}: {}", words.front(), ran.error().message));
  // The limits are checked before the exit status, so that a command ended at a limit is reported
  // with that reason and not as an ordinary failure.
  if (ran->timed_out)
    return std::unexpected(
        fmt::format("Speech-to-text failed: {} did not finish within {} s", words.front(),
                    std::chrono::duration_cast<std::chrono::seconds>(limits.time).count()));
  if (ran->overflowed)
    return std::unexpected(fmt::format("Speech-to-text failed: {} wrote more than {}",
                                       words.front(), format_byte_size(limits.output_bytes)));
  // Only standard output becomes the transcript. Error output is used on failure alone, and then
  // just its last line.
  if (ran->status.success()) return clean_transcript(platform::utf8_lossy(ran->out));
  return std::unexpected(
      fmt::format("Speech-to-text failed: {}", last_line(platform::utf8_lossy(ran->err))));
}

std::vector<std::filesystem::path> resource_folders(const std::filesystem::path& executable) {
  if (!executable.has_parent_path()) return {};
  const std::filesystem::path own = executable.parent_path();
  std::vector<std::filesystem::path> folders{own};
  // The parent of the root folder is the root itself, hence the comparison. For /opt/app/bin/tool
  // the folders are /opt/app/bin and /opt/app/resources.
  if (own.has_parent_path() && own.parent_path() != own)
    folders.push_back(own.parent_path() / "resources");
  return folders;
}

std::expected<std::filesystem::path, std::string> find_speech_model() {
  // A path from the environment is returned without looking at the disk, so a wrong one shows up
  // only when the model is loaded. It also keeps the resource folders from being searched.
  if (const char* named = std::getenv("KVO_DICTATION_MODEL"); named && *named)
    return std::filesystem::path(named);
  if (auto exe = platform::current_executable()) {
    for (const auto& folder : resource_folders(*exe)) {
      const std::filesystem::path candidate = folder / "models" / kModelName;
      std::error_code ec;
      // The error code overload does not throw: a folder that is missing or cannot be read counts
      // as having no model, and the search goes on.
      if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
  }
  return std::unexpected(std::string(
      "No speech model: this copy of the app carries none. Install the app from a release "
      "package, or set dictationCommand in settings"));
}

bool processor_runs_recogniser() {
#if defined(__x86_64__) || defined(__i386__)
  // Fills in the processor data that __builtin_cpu_supports reads.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") &&
         __builtin_cpu_supports("f16c") && __builtin_cpu_supports("bmi2");
#else
  return true;
#endif
}

std::expected<std::string, std::string> record_and_transcribe(
    const std::optional<std::string>& command, RecordedAudio audio) {
  if (audio.samples.empty()) return std::unexpected(std::string("Nothing was recorded"));
  // Samples already at the right rate are moved instead of copied. A rate of 0 is taken as 16 kHz.
  std::vector<float> samples = audio.sample_rate == kSpeechRate || audio.sample_rate == 0
                                   ? std::move(audio.samples)
                                   : resample_to_16k(audio.samples, audio.sample_rate);
  if (samples.size() < kShortest) return std::unexpected(std::string("Nothing was recorded"));
  // Only exact zeros count as silence; a single sample with faint noise is enough to pass.
  if (std::all_of(samples.begin(), samples.end(), [](float s) { return s == 0.0f; }))
    return std::unexpected(std::string(
        "The microphone sent only silence: check that Quelvarine may use it (on macOS: System "
        "Settings, Privacy & Security, Microphone)"));
  // Comes before the model search and the processor check, so a command works without a model and
  // on any processor. It receives the recording without padding.
  if (command && !trim_unicode(*command).empty()) return run_dictation_command(*command, samples);
  auto model = find_speech_model();
  if (!model) return std::unexpected(std::move(model.error()));
  // Adds silence at the end: a recording of 4000 samples gains 13600 zeros.
  if (samples.size() < kModelLeast) samples.resize(kModelLeast, 0.0f);
  // Must come before the recogniser runs, since an instruction the processor lacks would end the
  // whole process instead of returning an error.
  if (!processor_runs_recogniser())
    return std::unexpected(
        std::string("Dictation needs a processor with AVX2 (most made since 2013)"));
  auto text = recognise_with_model(*model, samples);
  if (!text) return text;
  return clean_transcript(*text);
}

}  // namespace app
