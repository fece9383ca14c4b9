// The text log of a run (--text-log): one entry per text drawn, with the
// helpers the tests use to look for texts in it.
#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace morv::test {

struct Logged {
  int x, y, mode;
  std::string text;
};

inline std::vector<Logged> ParseLog(const std::string& log) {
  std::vector<Logged> lines;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    Logged l;
    std::istringstream fields(line);
    std::string x, y, mode;
    std::getline(fields, x, '\t');
    std::getline(fields, y, '\t');
    std::getline(fields, mode, '\t');
    std::getline(fields, l.text);
    l.x = std::stoi(x);
    l.y = std::stoi(y);
    l.mode = std::stoi(mode);
    lines.push_back(l);
  }
  return lines;
}

inline int CountText(const std::vector<Logged>& log, const std::string& text) {
  return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const Logged& l) { return l.text == text; }));
}

inline const Logged* Find(const std::vector<Logged>& log, const std::string& text) {
  for (const Logged& l : log)
    if (l.text == text) return &l;
  return nullptr;
}

}  // namespace morv::test
