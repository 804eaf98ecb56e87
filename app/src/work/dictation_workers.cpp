/*
 * Keeps the slow halves of dictation, opening the microphone and then finishing and transcribing
 * the recording, off the caller's thread. Each thread owns what it was given, and success and
 * failure alike travel in its one message.
 */
#include "app/src/work/dictation_workers.h"

#include "app/src/dictation/recording.h"
#include "app/src/dictation/transcribe.h"

#include <thread>

namespace app {

void start_dictation_start(std::uint64_t generation, AppMessageSender sender) {
  std::thread([generation, sender = std::move(sender)] {
    auto started = start_microphone_thread();
    // The generation goes back unchanged, so that the receiver can tell which start this answers.
    message::DictationStarted m{.generation = generation};
    if (started)
      m.recording = std::shared_ptr<DictationRecording>(std::move(*started));
    else
      m.recording = std::unexpected(std::move(started.error()));
    send_app_message(sender, std::move(m));
  }).detach();
}

void start_dictation_transcriber(std::shared_ptr<DictationRecording> recording,
                                 std::optional<std::string> command,
                                 std::optional<std::string> session, AppMessageSender sender) {
  std::thread([recording = std::move(recording), command = std::move(command),
               session = std::move(session), sender = std::move(sender)]() mutable {
    // A null recording becomes empty audio and still yields a message. Letting go of the recording
    // before the transcription keeps this thread from holding it throughout.
    RecordedAudio audio = recording ? recording->finish() : RecordedAudio{};
    recording.reset();
    auto text = record_and_transcribe(command, std::move(audio));
    send_app_message(
        sender, message::DictationText{.session = std::move(session), .text = std::move(text)});
  }).detach();
}

}  // namespace app
