// What the solver benchmarks share: the text levels to run (those named on
// the command line, else every .txt of bench/levels/ in name order, or the
// bundled levels, from the top of the tree) and a level with more commands
// in stock.
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/files.h"
#include "world/text_level.h"

namespace morv::bench {

inline std::vector<std::string> BenchLevelFiles(std::vector<std::string> named) {
  if (!named.empty()) return named;
  for (const auto& entry : std::filesystem::directory_iterator("bench/levels"))
    if (entry.path().extension() == ".txt") named.push_back(entry.path().string());
  std::sort(named.begin(), named.end());
  return named;
}

// Every levels/LEVELn.txt of the tree, in the game's order (LEVEL2 before
// LEVEL10).
inline std::vector<std::string> BundledLevelFiles() {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator("levels"))
    if (entry.path().extension() == ".txt" && entry.path().stem().string().starts_with("LEVEL"))
      files.push_back(entry.path().string());
  std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  return files;
}

// False, with a line saying so, for a file that is no text level.
inline bool ReadBenchLevel(const std::string& file, Level& level) {
  std::string text, error;
  if (ReadFile(file, kMaxTextLevelSize, text) == ReadResult::kRead && ParseTextLevel(text, level, error)) return true;
  std::printf("%s: cannot be read\n", file.c_str());
  return false;
}

// The same room with two more of each command.
inline Level WithTwoMoreOfEach(Level level) {
  for (int k = 1; k <= 3; ++k) level.commandStock[k] = static_cast<std::int16_t>(level.commandStock[k] + 2);
  return level;
}

}  // namespace morv::bench
