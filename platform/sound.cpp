// The effects, each made of a few notes: a wave (sine, square or noise), a
// pitch that glides from one frequency to another, and an envelope that
// rises in 2 ms and falls away to silence by the note's end. The whole
// effect is then scaled to its peak level, so every effect keeps the level
// it is given here, whatever its notes add up to.
#include "platform/sound.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace morv {

namespace {

enum class Wave { kSine, kSquare, kNoise };

struct Note {
  double seconds;
  double fromHz, toHz;  // a glide; equal for a steady pitch
  Wave wave;
  double fall;  // how fast the envelope dies: 0 a straight fade, higher sooner
};

struct Effect {
  std::string_view name;
  double peakDb;  // of the whole effect, dBFS
  std::vector<Note> notes;
};

const Effect& EffectOf(Sound sound) {
  using W = Wave;
  static const Effect kEffects[kSoundCount] = {
      {"roll", -24, {{0.06, 95, 80, W::kNoise, 2}}},
      {"bounce", -12, {{0.08, 520, 360, W::kSine, 4}}},
      {"land", -12, {{0.07, 170, 70, W::kSine, 3}}},
      {"crash", -6, {{0.09, 300, 120, W::kNoise, 2}, {0.22, 110, 45, W::kSine, 3}}},
      {"dig", -15, {{0.09, 900, 500, W::kNoise, 3}}},
      {"bridge", -14, {{0.07, 523, 523, W::kSquare, 2}, {0.1, 784, 784, W::kSquare, 3}}},
      {"block-fall", -22, {{0.03, 2500, 1800, W::kNoise, 3}}},
      {"block-land", -10, {{0.1, 120, 60, W::kSine, 3}}},
      {"valve", -14, {{0.1, 300, 650, W::kSine, 1}}},
      {"place", -16, {{0.04, 1250, 1250, W::kSine, 4}}},
      {"take-back", -16, {{0.05, 950, 600, W::kSine, 4}}},
      {"refused", -18, {{0.08, 110, 100, W::kSquare, 1}}},
      {"exit",
       -8,
       {{0.08, 523, 523, W::kSine, 1},
        {0.08, 659, 659, W::kSine, 1},
        {0.08, 784, 784, W::kSine, 1},
        {0.2, 1047, 1047, W::kSine, 2}}},
      {"death",
       -8,
       {{0.1, 392, 392, W::kSquare, 1},
        {0.1, 330, 330, W::kSquare, 1},
        {0.1, 262, 262, W::kSquare, 1},
        {0.25, 196, 180, W::kSquare, 2}}},
      {"click", -22, {{0.012, 2200, 1800, W::kSine, 5}}},
  };
  return kEffects[static_cast<int>(sound)];
}

// Noise of its own, so that making a sound never draws from the game's
// generator.
class Noise {
 public:
  double Next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state_ >> 11) / static_cast<double>(1ULL << 53) * 2 - 1;
  }

 private:
  std::uint64_t state_ = 0x2545f4914f6cdd1dULL;
};

void AddNote(const Note& note, Noise& noise, std::vector<double>& out) {
  const int length = static_cast<int>(note.seconds * kSoundRate);
  const int attack = kSoundRate / 500;  // 2 ms
  double phase = 0, held = 0, low = 0;
  for (int n = 0; n < length; ++n) {
    const double t = static_cast<double>(n) / length;
    const double hz = note.fromHz + (note.toHz - note.fromHz) * t;
    phase += hz / kSoundRate;
    phase -= std::floor(phase);
    double v = 0;
    switch (note.wave) {
      case Wave::kSine: v = std::sin(2 * std::numbers::pi * phase); break;
      case Wave::kSquare: v = phase < 0.5 ? 0.6 : -0.6; break;
      case Wave::kNoise:
        // Noise held for one period of the pitch, then smoothed: the pitch
        // sets how deep it sounds.
        if (phase < hz / kSoundRate) held = noise.Next();
        low += (held - low) * 0.35;
        v = low;
        break;
    }
    const double rise = n < attack ? static_cast<double>(n) / attack : 1.0;
    const double fade = (1 - t) * std::exp(-note.fall * t);
    out.push_back(v * rise * fade);
  }
}

}  // namespace

std::string_view SoundName(Sound sound) { return EffectOf(sound).name; }

std::vector<std::int16_t> SynthesiseSound(Sound sound) {
  const Effect& effect = EffectOf(sound);
  Noise noise;
  std::vector<double> wave;
  for (const Note& note : effect.notes) AddNote(note, noise, wave);
  double peak = 0;
  for (double v : wave) peak = std::max(peak, std::abs(v));
  const double scale = peak > 0 ? std::pow(10.0, effect.peakDb / 20) / peak : 0;
  std::vector<std::int16_t> samples;
  samples.reserve(wave.size());
  for (double v : wave) samples.push_back(static_cast<std::int16_t>(std::lround(v * scale * 32767)));
  return samples;
}

}  // namespace morv
