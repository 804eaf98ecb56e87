// SDL2's audio capture as the recordings' audio host. SDL is told the device's own format, so
// the sink receives the samples as the device delivers them.
#include "app/src/dictation/audio_host.h"

#include <SDL.h>

#include <mutex>

namespace app {

namespace {

std::optional<SampleFormat> format_of(SDL_AudioFormat f) {
  switch (f) {
    case AUDIO_S8: return SampleFormat::I8;
    case AUDIO_U8: return SampleFormat::U8;
    case AUDIO_S16SYS: return SampleFormat::I16;
    case AUDIO_U16SYS: return SampleFormat::U16;
    case AUDIO_S32SYS: return SampleFormat::I32;
    case AUDIO_F32SYS: return SampleFormat::F32;
    default: return std::nullopt;
  }
}

SDL_AudioFormat sdl_format(SampleFormat f) {
  switch (f) {
    case SampleFormat::I8: return AUDIO_S8;
    case SampleFormat::U8: return AUDIO_U8;
    case SampleFormat::I16: return AUDIO_S16SYS;
    case SampleFormat::U16: return AUDIO_U16SYS;
    case SampleFormat::I32: return AUDIO_S32SYS;
    default: return AUDIO_F32SYS;
  }
}

// SDL's audio subsystem, held while a host call or a stream needs it.
class AudioSubsystem {
 public:
  AudioSubsystem() : ok_(SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {}
  ~AudioSubsystem() {
    if (ok_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  AudioSubsystem(const AudioSubsystem&) = delete;
  AudioSubsystem& operator=(const AudioSubsystem&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

class SdlCaptureStream final : public CaptureStream {
 public:
  SdlCaptureStream(std::unique_ptr<AudioSubsystem> audio, std::shared_ptr<SampleSink> sink)
      : audio_(std::move(audio)), sink_(std::move(sink)) {}
  ~SdlCaptureStream() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
  }

  std::optional<std::string> open(const InputConfig& config) {
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(config.sample_rate);
    want.format = sdl_format(config.format);
    want.channels = static_cast<Uint8>(config.channels == 0 ? 1 : config.channels);
    want.samples = 0;
    want.callback = &SdlCaptureStream::deliver;
    want.userdata = this;
    SDL_AudioSpec got{};
    device_ = SDL_OpenAudioDevice(nullptr, 1, &want, &got, 0);
    if (device_ == 0) return std::string(SDL_GetError());
    return std::nullopt;
  }

  std::optional<std::string> play() override {
    SDL_PauseAudioDevice(device_, 0);
    if (SDL_GetAudioDeviceStatus(device_) != SDL_AUDIO_PLAYING) return std::string(SDL_GetError());
    return std::nullopt;
  }

  std::optional<std::string> failure() override {
    if (SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED)
      return std::string("the capture device stopped");
    std::lock_guard hold(error_lock_);
    return error_;
  }

 private:
  static void SDLCALL deliver(void* self, Uint8* stream, int len) {
    auto* s = static_cast<SdlCaptureStream*>(self);
    auto refused = s->sink_->push_samples(
        std::span(reinterpret_cast<const std::byte*>(stream), static_cast<std::size_t>(len)),
        s->sink_->format());
    if (refused) {
      std::lock_guard hold(s->error_lock_);
      if (!s->error_) s->error_ = std::move(refused);
    }
  }

  std::unique_ptr<AudioSubsystem> audio_;
  std::shared_ptr<SampleSink> sink_;
  SDL_AudioDeviceID device_ = 0;
  std::mutex error_lock_;
  std::optional<std::string> error_;
};

class SdlAudioHost final : public AudioHost {
 public:
  bool has_default_input() override {
    AudioSubsystem audio;
    return audio.ok() && SDL_GetNumAudioDevices(1) > 0;
  }

  std::expected<InputConfig, std::string> default_input_config() override {
    AudioSubsystem audio;
    if (!audio.ok()) return std::unexpected(std::string(SDL_GetError()));
    SDL_AudioSpec device_format{};
    char* name = nullptr;
    // A driver that cannot tell the device's own format (SDL's file-fed one among them) still
    // opens it in the format asked for, converting to it.
    if (SDL_GetDefaultAudioInfo(&name, &device_format, 1) != 0 &&
        SDL_GetAudioDeviceSpec(0, 1, &device_format) != 0)
      device_format = SDL_AudioSpec{};
    SDL_free(name);
    InputConfig config;
    config.sample_rate =
        device_format.freq > 0 ? static_cast<std::uint32_t>(device_format.freq) : 48000;
    config.channels = device_format.channels == 0 ? 1 : device_format.channels;
    // A device that does not say its format is asked for floats, which SDL then converts to.
    config.format = device_format.format == 0
                        ? SampleFormat::F32
                        : format_of(device_format.format).value_or(SampleFormat::F32);
    return config;
  }

  std::expected<std::unique_ptr<CaptureStream>, std::string> build_input_stream(
      const InputConfig& config, std::shared_ptr<SampleSink> sink) override {
    auto audio = std::make_unique<AudioSubsystem>();
    if (!audio->ok()) return std::unexpected(std::string(SDL_GetError()));
    auto stream = std::make_unique<SdlCaptureStream>(std::move(audio), std::move(sink));
    if (auto error = stream->open(config)) return std::unexpected(std::move(*error));
    return std::unique_ptr<CaptureStream>(std::move(stream));
  }

  // SDL keeps its error texts per thread, freed only when asked on a thread it did not start.
  void thread_ending() override { SDL_TLSCleanup(); }
};

std::mutex g_host_lock;
std::shared_ptr<AudioHost> g_host;

}  // namespace

std::shared_ptr<AudioHost> sdl_audio_host() { return std::make_shared<SdlAudioHost>(); }

std::shared_ptr<AudioHost> current_audio_host() {
  std::lock_guard hold(g_host_lock);
  if (!g_host) g_host = sdl_audio_host();
  return g_host;
}

void use_audio_host(std::shared_ptr<AudioHost> host) {
  std::lock_guard hold(g_host_lock);
  g_host = std::move(host);
}

}  // namespace app
