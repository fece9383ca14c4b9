// The levels that ship inside the program: the text of every levels/LEVEL*.txt,
// with its par, goal and par solution, embedded at build time, so that a new data folder can be filled with them
// without any file beside the executable. Beside them the sets that earlier
// versions shipped (levels/earlier/*/), so that a data folder filled by an
// earlier version can be brought up to date.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morv {

struct BundledLevel {
  std::string name;       // the file name without ".txt", e.g. "LEVEL1"
  std::string_view text;  // a text level, where the program keeps the texts
  // The levels of today's set only (levels/pars.txt, levels/goals.txt,
  // levels/solutions/): the par, the one-line goal and the replay of a run
  // that reaches the par, made on this level from block clock 0, as it is
  // embedded: without its level lines, which ParSolution puts back.
  int par = -1;
  std::string goal;
  std::string_view compactSolution;
};

// The level's par run as a replay file's text ("" when it has none).
std::string ParSolution(const BundledLevel& level);

// LEVEL1, LEVEL2, ... in the natural order of their names.
const std::vector<BundledLevel>& BundledLevels();

// Every level of every earlier set; a name may occur once per set.
const std::vector<BundledLevel>& EarlierLevels();

// The text of levels/packs.txt, which world/level_packs.h reads.
const char* BundledPacksText();

// The browser's build carries these texts gzipped, which keeps the page
// some 65 KB smaller: PackedBundledTexts() gives the gzip bytes, and the
// page hands what they unpack to SetUnpackedBundledTexts before anything
// asks for a bundled level or the packs. Elsewhere the first is empty and
// the texts are there at once.
std::string_view PackedBundledTexts();
void SetUnpackedBundledTexts(std::string texts);

}  // namespace morv
