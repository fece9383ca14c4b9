/*
 * Logs an effect first, then plays it if the sound is on.
 */
#include "screen/sounds.h"

namespace morv {

void Sounds::Play(Sound sound, std::int64_t tick) {
  // Tested before appending, so the last line may run past kMaxLog.
  if (logging && log.size() < kMaxLog) {
    log += tick == kNoTick ? std::string("-") : std::to_string(tick);
    log += '\t';
    log += SoundName(sound);
    log += '\n';
  }
  if (platform_.SoundOn()) platform_.PlaySound(sound);
}

}  // namespace morv
