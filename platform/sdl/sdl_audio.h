// The window's sound: SDL2's audio, used only while effects sound. The
// device is opened at the first effect (once the window has shown its first
// picture) and closed again, with SDL's audio, after a few seconds of
// silence, so a game that sounds nothing pays nothing. No device, or one
// that fails, is silence, with no message.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/sound.h"

namespace morv {

class SdlAudio {
 public:
  // How long the device stays open after the last effect has ended.
  static constexpr int kSilenceSeconds = 3;

  SdlAudio();
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Starts the effect over whatever sounds already.
  void Play(Sound sound);
  // Called for every SDL event: the audio thread's note that the silence
  // has lasted long enough closes the device.
  void Event(const SDL_Event& event);
  bool Open() const { return device_ != 0; }

 private:
  struct Voice {
    const std::vector<std::int16_t>* samples;
    std::size_t at;
  };

  bool OpenDevice();
  void Close();
  static void Fill(void* self, Uint8* stream, int length);
  void Mix(std::int16_t* out, int count);

  std::array<std::vector<std::int16_t>, kSoundCount> samples_;  // made at first use
  SDL_AudioDeviceID device_ = 0;
  bool failed_ = false;
  Uint32 silenceEvent_ = 0;
  // Shared with the audio thread, under the device's lock.
  std::vector<Voice> voices_;
  std::int64_t silentSamples_ = 0;
  bool told_ = false;
};

}  // namespace morv
