// The levels that ship inside the program: the text of every levels/*.txt,
// embedded at build time, so that a new data folder can be filled with them
// without any file beside the executable.
#pragma once

#include <string>
#include <vector>

namespace morv {

struct BundledLevel {
  std::string name;  // the file name without ".txt", e.g. "LEVEL1"
  std::string text;  // a text level
};

// In the order of their names.
const std::vector<BundledLevel>& BundledLevels();

}  // namespace morv
