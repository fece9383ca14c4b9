// Text levels: a readable form of a world, for the bundled levels, for
// tests and for keeping levels under version control. A few "key: value"
// header lines (any left out take the start-up defaults) and then "grid:"
// followed by the 28 rows of the interior, 40 tile characters each, with
// "*" "," "." marking the ball start on an empty cell, a leftward valve and
// a rightward valve, and "1" "2" "3" for the three command cells:
//
//   title: First steps
//   horizontal: right          # or left
//   vertical: down             # or up
//   fall-limit: 10
//   stock: 100 100 100         # antigravity barricade bridge
//   cost: 10 10 10
//   time-cost: 1
//   initial-square: 21 15
//   grid:
//   <28 lines of exactly 40 characters>
//
// Blank lines and lines starting with "#" may stand among the header lines,
// and "#" starts a comment on any header line but the title's, whose text is
// everything after "title: ".
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "world/level.h"

namespace morv {

// Reads a text level. On success the level holds it (border brick wall, the
// ball start at its marker or not set) and the result is true; on failure
// the level is left as it was, the result is false and error names the line
// and the problem ("line 12: ...").
bool ParseTextLevel(const std::string& text, Level& level, std::string& error);

// The largest text level file that is read (a level is some 1300 bytes;
// comments may make it longer).
inline constexpr std::size_t kMaxTextLevelSize = 1 << 20;

// The text level for a level, every header line written; ParseTextLevel
// reads it back to the same level.
std::string FormatTextLevel(const Level& level);

// The lines of a text, without their line ends ("\n", or "\r\n"); a last
// line without one counts too.
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace morv
