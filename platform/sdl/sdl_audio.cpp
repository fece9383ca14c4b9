/*
 * Effects are mixed as 16-bit mono on SDL's audio thread, while the main thread opens and closes
 * the device. Play queues a voice, Fill hands each buffer to Mix, and Mix counts the samples since
 * the last voice ended. After enough of them Mix pushes an event, which must come back through
 * Event for the device to close.
 */
#include "platform/sdl/sdl_audio.h"

#include <algorithm>

namespace morv {

SdlAudio::SdlAudio() {
  // Play keeps at most 16 voices, so its push_back never allocates while the device is locked.
  voices_.reserve(16);
  silenceEvent_ = SDL_RegisterEvents(1);
}

SdlAudio::~SdlAudio() { Close(); }

void SdlAudio::Play(Sound sound) {
  if (failed_ || (!device_ && !OpenDevice())) return;
  std::vector<std::int16_t>& samples = samples_[static_cast<int>(sound)];
  // Made before the lock, so synthesis does not hold up the callback; voices point into this
  // cache.
  if (samples.empty()) samples = SynthesiseSound(sound);
  SDL_LockAudioDevice(device_);
  // A burst of effects beyond what anyone can tell apart drops the oldest.
  if (voices_.size() >= 16) voices_.erase(voices_.begin());
  voices_.push_back({&samples, 0});
  silentSamples_ = 0;
  told_ = false;
  SDL_UnlockAudioDevice(device_);
}

void SdlAudio::Event(const SDL_Event& event) {
  if (device_ && event.type == SDL_AUDIODEVICEREMOVED && !event.adevice.iscapture && event.adevice.which == device_)
    return Close();
  if (!device_ || silenceEvent_ == static_cast<Uint32>(-1) || event.type != silenceEvent_) return;
  SDL_LockAudioDevice(device_);
  // Checked again because a Play after the event was pushed has reset the count.
  const bool silent = voices_.empty() && silentSamples_ >= std::int64_t{kSilenceSeconds} * kSoundRate;
  SDL_UnlockAudioDevice(device_);
  if (silent) Close();
}

bool SdlAudio::OpenDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    // Never cleared, so later effects return at once without another try.
    failed_ = true;
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kSoundRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;  // about 23 ms: an effect starts within a frame or two of its tick
  want.callback = &SdlAudio::Fill;
  want.userdata = this;
  SDL_AudioSpec have{};
  // With no changes allowed, SDL converts to the device's own format and Mix can rely on the one
  // asked for.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    failed_ = true;
    return false;
  }
  voices_.clear();
  silentSamples_ = 0;
  told_ = false;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudio::Close() {
  if (!device_) return;
  // Returns once the callback has finished, so the voices can be cleared without a lock.
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  voices_.clear();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Fill(void* self, Uint8* stream, int length) {
  static_cast<SdlAudio*>(self)->Mix(reinterpret_cast<std::int16_t*>(stream), length / 2);
}

// On the audio thread, with the device locked by SDL.
void SdlAudio::Mix(std::int16_t* out, int count) {
  std::fill(out, out + count, std::int16_t{0});
  for (Voice& voice : voices_) {
    const std::vector<std::int16_t>& samples = *voice.samples;
    const std::size_t n = std::min<std::size_t>(count, samples.size() - voice.at);
    // Clamped after each voice: 30000 + 10000 gives 32767, and a further -5000 gives 27767.
    for (std::size_t i = 0; i < n; ++i)
      out[i] = static_cast<std::int16_t>(std::clamp(out[i] + samples[voice.at + i], -32768, 32767));
    voice.at += n;
  }
  std::erase_if(voices_, [](const Voice& v) { return v.at >= v.samples->size(); });
  if (!voices_.empty()) return;
  // The buffer in which the last voice ends counts whole.
  silentSamples_ += count;
  // The main thread closes the device; it is woken for that by an event.
  if (!told_ && silentSamples_ >= std::int64_t{kSilenceSeconds} * kSoundRate &&
      silenceEvent_ != static_cast<Uint32>(-1)) {
    told_ = true;
    SDL_Event event{};
    event.type = silenceEvent_;
    SDL_PushEvent(&event);
  }
}

}  // namespace morv
