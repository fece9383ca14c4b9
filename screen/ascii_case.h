// Upper and lower case of ASCII letters only: key codes and labels are
// single bytes, and nothing else may change case (extended key codes carry
// scan codes that must stay as they are).
#pragma once

#include <string>

namespace morv {

inline std::string ToUpper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

inline std::string ToLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace morv
