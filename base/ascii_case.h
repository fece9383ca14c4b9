// ASCII helpers: upper and lower case of ASCII letters only, for labels,
// typed text and the command line (keys are upper-cased with UpperKey of
// base/keys.h, which leaves the scan code of an extended key alone), and
// outside text made safe to show on a terminal.
#pragma once

#include <cstddef>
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

// Text from outside (a script, a text level) as it may be shown in a
// message: bytes outside printable ASCII as \xNN, so that no escape
// sequence reaches the terminal, a backslash doubled, and anything past
// the first 40 characters cut off with "...".
inline std::string Printable(const std::string& text) {
  constexpr std::size_t kShown = 40;
  const char* hex = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == '\\') {
      out += "\\\\";
    } else if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  if (text.size() > kShown) out += "...";
  return out;
}

}  // namespace morv
