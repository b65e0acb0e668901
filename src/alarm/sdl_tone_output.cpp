#include "alarm/sdl_tone_output.h"

#include <SDL.h>

namespace kavlon::alarm {
namespace {

class SdlToneOutput final : public ToneOutput {
 public:
  explicit SdlToneOutput(SDL_AudioDeviceID device) : device_(device) {}
  ~SdlToneOutput() override {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void play_beep() override {
    // SDL mixes queued samples on its own thread; queueing copies them and returns at once.
    // A device that went away only makes this fail, which stays silent.
    if (SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) return;
    const auto& samples = beep_samples();
    SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(float)));
  }

 private:
  SDL_AudioDeviceID device_;
};

}  // namespace

std::unique_ptr<ToneOutput> open_default_tone_output() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  SDL_AudioSpec want{};
  want.freq = kBeepSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  SDL_AudioSpec have{};
  // No allowed changes: SDL converts to whatever the hardware wants.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  beep_samples();  // built now, so a tick never allocates for it
  SDL_PauseAudioDevice(device, 0);
  return std::make_unique<SdlToneOutput>(device);
}

}  // namespace kavlon::alarm
