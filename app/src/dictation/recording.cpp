/*
 * Runs one microphone capture on a thread of its own, which opens the stream, watches it and
 * closes it. The starter blocks on the link's condition variable until the thread has answered,
 * and later sets the stop flag through the same link. On stop the thread closes the stream, moves
 * the samples into the link's result and ends; finishing joins it before reading that result. The
 * notice travels separately, so it can be read while capture runs.
 */
#include "app/src/dictation/recording.h"

#include <fmt/format.h>
#include <pthread.h>

#include <chrono>

namespace app {

namespace {

// How often the microphone thread asks the stream whether it still runs.
constexpr auto kWatchInterval = std::chrono::milliseconds(100);

}  // namespace

// The ready answer (capture runs, or an error text), the stop flag and the thread's result.
struct RecordingLink {
  // Guards the fields below; the condition variable is signalled for both the answer and the stop.
  std::mutex lock;
  std::condition_variable changed;
  bool answered = false;
  std::optional<std::string> start_error;
  bool stop = false;
  RecordedAudio result;
};

std::expected<MicrophoneStream, std::string> open_microphone(
    const std::shared_ptr<AudioHost>& host, std::shared_ptr<SampleBuffer> buffer,
    std::shared_ptr<RecordingNotice> notice) {
  if (!host->has_default_input()) return std::unexpected(std::string("No microphone available"));
  auto config = host->default_input_config();
  if (!config) return std::unexpected(fmt::format("No microphone available: {}", config.error()));
  if (!sample_format_supported(config->format))
    return std::unexpected(fmt::format("The microphone's sample format ({}) is not supported",
                                       sample_format_name(config->format)));
  // The sink is built with the same configuration as the stream, so its format check and its frame
  // size fit what the stream was asked to deliver.
  auto sink = std::make_shared<SampleSink>(std::move(buffer), std::move(notice),
                                           config->sample_rate, config->channels, config->format);
  auto stream = host->build_input_stream(*config, std::move(sink));
  if (!stream) return std::unexpected(fmt::format("No microphone available: {}", stream.error()));
  // On failure the stream is dropped on return, which releases the device.
  if (auto error = (*stream)->play())
    return std::unexpected(fmt::format("Cannot start the microphone: {}", *error));
  return MicrophoneStream{std::move(*stream), config->sample_rate};
}

namespace {

void capture(std::shared_ptr<AudioHost> host, std::shared_ptr<RecordingLink> link,
             std::shared_ptr<RecordingNotice> notice) {
  // The system keeps 15 bytes of a thread's name.
  pthread_setname_np(pthread_self(), "dictation-micro");
  auto buffer = std::make_shared<SampleBuffer>();
  // Preset so that a throw while opening still leaves an error to report; without an answer the
  // starter would wait forever.
  std::expected<MicrophoneStream, std::string> opened =
      std::unexpected(std::string("Cannot start recording"));
  try {
    opened = open_microphone(host, buffer, notice);
  } catch (const std::exception&) {
    // A host that throws is a thread that ended without its answer.
  }
  std::unique_lock hold(link->lock);
  link->answered = true;
  if (!opened) {
    link->start_error = std::move(opened.error());
    link->changed.notify_all();
    return;
  }
  // The starter gets the lock once the wait below lets go of it.
  link->changed.notify_all();
  while (!link->stop) {
    // A stop wakes this at once; the interval only sets how often a failure is looked for. After a
    // failure the loop still waits for the stop, so the samples captured until then are kept.
    if (link->changed.wait_for(hold, kWatchInterval, [&] { return link->stop; })) break;
    if (auto failure = opened->stream->failure())
      note_once(*notice, fmt::format("The microphone stopped: {}", *failure));
  }
  hold.unlock();
  // Capture ends before the samples are taken, so no buffer arrives after the move.
  opened->stream.reset();
  RecordedAudio audio;
  {
    std::lock_guard take(buffer->lock);
    audio.samples = std::move(buffer->samples);
    buffer->samples.clear();
  }
  audio.sample_rate = opened->sample_rate;
  hold.lock();
  link->result = std::move(audio);
}

void microphone_thread(std::shared_ptr<RecordingLink> link,
                       std::shared_ptr<RecordingNotice> notice) {
  // Held for the whole run, so a host replaced meanwhile does not affect this recording. The
  // thread's cleanup comes after capture has dropped its stream.
  std::shared_ptr<AudioHost> host = current_audio_host();
  capture(host, std::move(link), std::move(notice));
  host->thread_ending();
}

}  // namespace

DictationRecording::DictationRecording(std::shared_ptr<RecordingLink> link,
                                       std::shared_ptr<RecordingNotice> notice, std::thread thread)
    : link_(std::move(link)), notice_(std::move(notice)), thread_(std::move(thread)) {}

DictationRecording::~DictationRecording() {
  // A moved-from recording has no link and nothing to stop.
  if (!link_) return;
  {
    std::lock_guard hold(link_->lock);
    link_->stop = true;
  }
  link_->changed.notify_all();
  // Detached rather than joined, so dropping does not wait for the device to close. The thread
  // holds its own references to the link and the notice, which therefore outlive this object.
  if (thread_.joinable()) thread_.detach();
}

RecordedAudio DictationRecording::finish() {
  {
    std::lock_guard hold(link_->lock);
    link_->stop = true;
  }
  link_->changed.notify_all();
  // The lock must be free here: the thread takes it to store its result, and joining while holding
  // it would deadlock.
  if (thread_.joinable()) thread_.join();
  std::lock_guard hold(link_->lock);
  return std::move(link_->result);
}

std::expected<std::unique_ptr<DictationRecording>, std::string> start_microphone_thread() {
  auto link = std::make_shared<RecordingLink>();
  auto notice = std::make_shared<RecordingNotice>();
  std::thread thread;
  try {
    thread = std::thread(microphone_thread, link, notice);
  } catch (const std::system_error& e) {
    return std::unexpected(fmt::format("Cannot start recording: {}", e.what()));
  }
  std::unique_lock hold(link->lock);
  // The flag covers an answer given before this wait began.
  link->changed.wait(hold, [&] { return link->answered; });
  if (link->start_error) {
    std::string error = std::move(*link->start_error);
    hold.unlock();
    // The thread is ending by itself, but destroying a joinable std::thread would terminate the
    // program.
    thread.join();
    return std::unexpected(std::move(error));
  }
  hold.unlock();
  return std::make_unique<DictationRecording>(std::move(link), std::move(notice),
                                              std::move(thread));
}

RecordedAudio finish_recording(std::unique_ptr<DictationRecording> recording) {
  // No recording yields no samples and a rate of 0.
  if (!recording) return {};
  return recording->finish();
}

std::optional<std::string> read_locked_text(DictationRecording& recording) {
  return read_locked_text(recording.notice());
}

}  // namespace app
