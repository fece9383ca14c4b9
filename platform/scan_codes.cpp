#include "platform/scan_codes.h"

#include <cctype>
#include <cstring>

namespace morv {

int MakeCodeForKey(const std::string& keyCode) {
  if (keyCode.size() == 2 && keyCode[0] == '\0') return static_cast<unsigned char>(keyCode[1]);
  if (keyCode.size() != 1) return 0;
  unsigned char c = static_cast<unsigned char>(keyCode[0]);
  switch (c) {
    case 27: return 1;
    case 8: return 14;
    case 9: return 15;
    case 13: return 28;
    case ' ': return 57;
  }
  // The other control codes come from Ctrl with their letter.
  if (c >= 1 && c <= 26) c = static_cast<unsigned char>('a' + c - 1);
  // Rows of the US layout, each string starting at the given make code; the
  // second string of a pair holds the shifted characters of the same keys.
  struct Row { int first; const char* plain; const char* shifted; };
  static const Row kRows[] = {
      {2, "1234567890-=", "!@#$%^&*()_+"},
      {16, "qwertyuiop[]", "QWERTYUIOP{}"},
      {30, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
      {43, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
  };
  for (const Row& row : kRows) {
    if (const char* p = std::strchr(row.plain, c); p && c) return row.first + static_cast<int>(p - row.plain);
    if (const char* p = std::strchr(row.shifted, c); p && c) return row.first + static_cast<int>(p - row.shifted);
  }
  return 0;
}

}  // namespace morv
