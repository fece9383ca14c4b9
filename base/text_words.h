// Lines and words of a text held in memory, for the small settings and
// index files the game reads whole through base/files.h.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

namespace morv {

// The next line of text from at (without its "\n"), at moved past it;
// false at the end of the text, so a last "\n" opens no empty line.
inline bool NextLine(const std::string& text, std::size_t& at, std::string& line) {
  if (at >= text.size()) return false;
  const std::size_t end = std::min(text.find('\n', at), text.size());
  line = text.substr(at, end - at);
  at = end + 1;
  return true;
}

// The next word of line from at, between white space, at moved past it;
// empty at the end of the line.
inline std::string NextWord(const std::string& line, std::size_t& at) {
  const char* space = " \t\r\n\v\f";
  const std::size_t start = std::min(line.find_first_not_of(space, at), line.size());
  at = std::min(line.find_first_of(space, start), line.size());
  return line.substr(start, at - start);
}

}  // namespace morv
