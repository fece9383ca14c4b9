// What the game sounds, and whether: the quiet switch (Q on every screen but
// a text field, --sound, the window's settings), the sound log of every
// effect started (--sound-log), and the platform that plays them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace morv {

// The tick of an effect outside a run (a menu's click): it sounds with the
// key that caused it.
inline constexpr std::int64_t kNoTick = -1;

// The quiet key: Q, either case.
inline bool IsQuietKey(const std::string& key) { return key == "q" || key == "Q"; }

class Sounds {
 public:
  explicit Sounds(Platform& platform) : platform_(platform) {}

  // Starts the effect, at the run's tick (kNoTick outside a run): logged
  // when the log is kept, played unless the sound is off.
  void Play(Sound sound, std::int64_t tick = kNoTick);
  // The quiet key: sound off when it is on, on when it is off.
  void Switch() { platform_.SetSoundOn(!platform_.SoundOn()); }
  // "TICK<TAB>EFFECT" lines ("-" for kNoTick), one per effect started, also
  // while the sound is off, when logging is set; kept in memory up to
  // kMaxLog characters and written out by whoever asked for it.
  bool logging = false;
  std::string log;
  static constexpr std::size_t kMaxLog = std::size_t{1} << 24;

 private:
  Platform& platform_;
};

}  // namespace morv
