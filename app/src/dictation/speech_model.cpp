// The on-device recogniser: whisper.cpp on the CPU, when this copy was built with it (the build
// finds it where scripts/setup builds it); without it, a model that was found cannot be loaded.
#include "app/src/dictation/transcribe.h"

#include <fmt/format.h>

#include <thread>

#if __has_include(<whisper.h>)
#include <ggml.h>
#include <whisper.h>

#include <mutex>

#include "platform/src/utf8.h"
// Marks that the whisper.cpp header was found. It picks which one of the two recognise_with_model
// definitions below is compiled, so callers find the same function either way.
#define QV_SPEECH_MODEL 1
#endif

namespace app {

#ifdef QV_SPEECH_MODEL

namespace {

// Stands in for the log callbacks of both whisper and ggml, and drops every message whatever its
// level.
void discard_log(ggml_log_level, const char*, void*) {}

// Segment i's text with invalid bytes replaced; none when the recogniser gives none.
std::optional<std::string> speech_segment_text(whisper_state* state, int i) {
  const char* text = whisper_full_get_segment_text_from_state(state, i);
  if (text == nullptr) return std::nullopt;
  return platform::utf8_lossy(text);
}

// Texts of every segment the recogniser reports, from the first.
std::vector<std::string> collect_transcript_segments(whisper_state* state) {
  std::vector<std::string> out;
  const int n = whisper_full_n_segments_from_state(state);
  // A segment without text is left out, so the result can hold fewer entries than n.
  for (int i = 0; i < n; ++i)
    if (auto text = speech_segment_text(state, i)) out.push_back(std::move(*text));
  return out;
}

}  // namespace

// Loads the model afresh on each call, runs one pass over the samples and frees everything before
// returning. Each failure comes back as a sentence for the person.
std::expected<std::string, std::string> recognise_with_model(const std::filesystem::path& model,
                                                             std::span<const float> samples) {
  static std::once_flag hooks;
  // The log callbacks are global to the process, so they are set once, before the first model load
  // could print anything, even when calls come from several threads.
  std::call_once(hooks, [] {
    whisper_log_set(discard_log, nullptr);
    ggml_log_set(discard_log, nullptr);
  });
  whisper_context_params params = whisper_context_default_params();
  params.use_gpu = false;
  params.flash_attn = false;
  params.gpu_device = 0;
  params.dtw_token_timestamps = false;
  params.dtw_aheads_preset = WHISPER_AHEADS_NONE;
  params.dtw_n_top = -1;
  params.dtw_mem_size = 128 * 1024 * 1024;
  // The context is made without a state of its own. The state is created separately below, and
  // both must be freed on every path from there on.
  whisper_context* ctx = whisper_init_from_file_with_params_no_state(model.c_str(), params);
  if (ctx == nullptr)
    return std::unexpected(fmt::format("Cannot load the speech model {}: {}", model.string(),
                                       "the file is missing or is not a speech model"));
  whisper_state* state = whisper_init_state(ctx);
  if (state == nullptr) {
    whisper_free(ctx);
    return std::unexpected(fmt::format("Cannot start speech to text: {}",
                                       "the recogniser could not allocate its state"));
  }
  whisper_full_params full = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
  full.greedy.best_of = 1;
  full.language = "en";
  const unsigned cores = std::thread::hardware_concurrency();
  // hardware_concurrency may return 0 when the count is unknown, and then 4 threads are used.
  // Otherwise the count is capped: 2 cores give 2 threads, 16 give 8.
  full.n_threads = static_cast<int>(cores == 0 ? 4 : std::min(cores, 8u));
  full.no_context = true;
  full.suppress_blank = true;
  full.print_special = false;
  full.print_progress = false;
  full.print_realtime = false;
  full.print_timestamps = false;
  const int failed =
      whisper_full_with_state(ctx, state, full, samples.data(), static_cast<int>(samples.size()));
  std::expected<std::string, std::string> out;
  if (failed != 0) {
    out = std::unexpected(fmt::format("Speech to text failed: {}",
                                      fmt::format("the recogniser stopped with code {}", failed)));
  } else {
    std::string joined;
    for (const std::string& segment : collect_transcript_segments(state)) {
      // The line break goes only between texts: "one" and "two" become "one\ntwo". No segments at
      // all gives an empty string, which is still a success.
      if (!joined.empty()) joined.push_back('\n');
      joined += segment;
    }
    out = std::move(joined);
  }
  // The segment texts live in the state, so it is freed only after they were copied into `out`.
  // The state goes before the context it was made from.
  whisper_free_state(state);
  whisper_free(ctx);
  return out;
}

#else

std::expected<std::string, std::string> recognise_with_model(const std::filesystem::path& model,
                                                             std::span<const float>) {
  return std::unexpected(fmt::format("Cannot load the speech model {}: {}", model.string(),
                                     "this copy was built without the speech recogniser"));
}

#endif

}  // namespace app
