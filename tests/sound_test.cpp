// The synthesised effects, measured once: each is short, starts and ends at
// silence, peaks at most -6 dBFS without a clipped sample, the roll sits
// around -24 dBFS, and no two effects are the same sound.
#include "platform/sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

namespace morv {
namespace {

double Dbfs(int sample) { return 20 * std::log10(std::abs(sample) / 32768.0); }

TEST(Sound, EveryEffectIsShortQuietUnclippedAndItsOwn) {
  std::set<std::string> names;
  std::set<std::vector<std::int16_t>> waves;
  for (int n = 0; n < kSoundCount; ++n) {
    const Sound sound = static_cast<Sound>(n);
    const std::string name(SoundName(sound));
    const std::vector<std::int16_t> samples = SynthesiseSound(sound);
    ASSERT_FALSE(samples.empty()) << name;
    const double seconds = static_cast<double>(samples.size()) / kSoundRate;
    EXPECT_GE(seconds, 0.01) << name;
    EXPECT_LE(seconds, 0.7) << name << ": an effect is over before the next step of the ball";

    int peak = 0;
    for (std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_LE(Dbfs(peak), -6.0) << name;
    EXPECT_GT(Dbfs(peak), -30.0) << name << " is too quiet to be heard";
    // A clipped wave would sit at full scale: none comes within 6 dB of it.
    EXPECT_EQ(std::count_if(samples.begin(), samples.end(), [](std::int16_t s) { return std::abs(s) >= 16423; }), 0)
        << name;
    // Starting or stopping away from silence clicks.
    EXPECT_LE(std::abs(samples.front()), 64) << name;
    EXPECT_LE(std::abs(samples.back()), 64) << name;
    if (sound == Sound::kRoll) {
      EXPECT_NEAR(Dbfs(peak), -24.0, 2.0);
    }

    EXPECT_TRUE(names.insert(name).second) << name << " named twice";
    EXPECT_TRUE(waves.insert(samples).second) << name << " sounds like another effect";
    EXPECT_EQ(SynthesiseSound(sound), samples) << name << " is not made the same way each time";
  }
}

}  // namespace
}  // namespace morv
