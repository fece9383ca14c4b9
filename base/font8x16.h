// The display's built-in 8 x 16 text font, used once at start-up to draw the
// characters that are captured as the glyph images. Codes 33..127.
#pragma once

#include <cstdint>

namespace morv {

inline constexpr int kFontFirstCode = 33;
inline constexpr int kFontGlyphCount = 95;

extern const std::uint8_t kFont8x16[kFontGlyphCount][16];

}  // namespace morv
