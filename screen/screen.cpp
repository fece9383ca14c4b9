#include "screen/screen.h"

#include <cmath>

namespace morv {

void Screen::Delay(float seconds) {
  double micros = std::nearbyint(static_cast<double>(seconds) * 1000000.0 / delayDivisor);
  if (micros <= 0) return;
  if (micros > 4294967295.0) micros = 4294967295.0;
  platform.Wait(static_cast<std::uint32_t>(micros));
}

}  // namespace morv
