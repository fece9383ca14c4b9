#include "screen/screen.h"

#include <cmath>

namespace morv {

namespace {

// The microseconds of a Delay: seconds x 1,000,000 over the divisor,
// rounded and held to 32 bits; 0 waits not at all.
std::uint32_t DelayMicros(float seconds, int divisor) {
  double micros = std::nearbyint(static_cast<double>(seconds) * 1000000.0 / divisor);
  if (micros <= 0) return 0;
  if (micros > 4294967295.0) micros = 4294967295.0;
  return static_cast<std::uint32_t>(micros);
}

}  // namespace

void Screen::Delay(float seconds) {
  std::uint32_t micros = DelayMicros(seconds, delayDivisor);
  if (micros > 0) platform.Wait(micros);
}

std::string Screen::PollKeyAfterQuietDelays(int maxQuiet, float seconds, int& quiet) {
  std::uint32_t micros = DelayMicros(seconds, delayDivisor);
  // The backend's own quiet waits pass every key on: only a text field
  // (where Q is a letter) reads keys through them.
  if (!keys && micros > 0 && typing) return platform.PollKeyAfterQuietWaits(maxQuiet, micros, quiet);
  quiet = 0;
  std::string key = PollKey();
  while (key.empty() && quiet < maxQuiet) {
    Delay(seconds);
    ++quiet;
    key = PollKey();
  }
  return key;
}

}  // namespace morv
