#include "platform/scan_codes.h"

#include <cstring>

namespace morv {

namespace {

struct UsageMake {
  int usage, make;
};

// Every key of the PC keyboard by its USB HID usage. Keys the PC has twice
// (Ctrl, Alt, Enter, /) give the make code of the main block; the cursor
// block gives the codes of the keypad keys it copies, as the game reads
// them (the extended prefix is not part of the code).
constexpr UsageMake kPcKeys[] = {
    {4, 30},   {5, 48},   {6, 46},   {7, 32},   {8, 18},   {9, 33},   {10, 34}, {11, 35}, {12, 23},
    {13, 36},  {14, 37},  {15, 38},  {16, 50},  {17, 49},  {18, 24},  {19, 25}, {20, 16}, {21, 19},
    {22, 31},  {23, 20},  {24, 22},  {25, 47},  {26, 17},  {27, 45},  {28, 21}, {29, 44},  // A..Z
    {30, 2},   {31, 3},   {32, 4},   {33, 5},   {34, 6},   {35, 7},   {36, 8},  {37, 9},  {38, 10},
    {39, 11},                                                                    // 1..9, 0
    {40, 28},  {41, 1},   {42, 14},  {43, 15},  {44, 57},                        // Enter Esc BkSp Tab Space
    {45, 12},  {46, 13},  {47, 26},  {48, 27},  {49, 43},  {50, 43},             // - = [ ] \ non-US #
    {51, 39},  {52, 40},  {53, 41},  {54, 51},  {55, 52},  {56, 53},  {57, 58},  // ; ' ` , . / Caps
    {58, 59},  {59, 60},  {60, 61},  {61, 62},  {62, 63},  {63, 64},  {64, 65}, {65, 66}, {66, 67},
    {67, 68},  {68, 87},  {69, 88},                                   // F1..F12
    {70, 55},  {71, 70},                                              // Print Screen, Scroll Lock
    {73, 82},  {74, 71},  {75, 73},  {76, 83},  {77, 79},  {78, 81},  // Ins Home PgUp Del End PgDn
    {79, 77},  {80, 75},  {81, 80},  {82, 72},                        // Right Left Down Up
    {83, 69},  {84, 53},  {85, 55},  {86, 74},  {87, 78},  {88, 28},  // Num Lock, keypad / * - + Enter
    {89, 79},  {90, 80},  {91, 81},  {92, 75},  {93, 76},  {94, 77},  {95, 71}, {96, 72}, {97, 73},
    {98, 82},  {99, 83},                                               // keypad 1..9, 0, .
    {100, 86},                                                         // non-US backslash
    {224, 29}, {225, 42}, {226, 56}, {228, 29}, {229, 54}, {230, 56},  // Ctrl Shift Alt, left and right
};

// The keys of the US layout by the character they type, unshifted and
// shifted; each row starts at the given usage.
struct Row {
  int first;
  const char* plain;
  const char* shifted;
};
constexpr Row kUsRows[] = {
    {usage::kA, "abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
    {usage::k1, "1234567890", "!@#$%^&*()"},
    {45, "-=[]\\", "_+{}|"},
    {51, ";'`,./", ":\"~<>?"},
};

}  // namespace

int PcMakeCode(int hidUsage) {
  for (const UsageMake& key : kPcKeys)
    if (key.usage == hidUsage) return key.make;
  return 0;
}

int MakeCodeForKey(const std::string& keyCode) {
  if (keyCode.size() == 2 && keyCode[0] == '\0') return static_cast<unsigned char>(keyCode[1]);
  if (keyCode.size() != 1) return 0;
  char c = keyCode[0];
  switch (c) {
    case key::kEsc: return PcMakeCode(usage::kEscape);
    case key::kBackspace: return PcMakeCode(usage::kBackspace);
    case key::kTab: return PcMakeCode(usage::kTab);
    case key::kEnter: return PcMakeCode(usage::kEnter);
    case ' ': return PcMakeCode(44);
    case '\0': return 0;
  }
  // The other control codes come from Ctrl with their letter.
  if (c >= 1 && c <= 26) c = static_cast<char>('a' + c - 1);
  for (const Row& row : kUsRows) {
    if (const char* p = std::strchr(row.plain, c)) return PcMakeCode(row.first + static_cast<int>(p - row.plain));
    if (const char* p = std::strchr(row.shifted, c)) return PcMakeCode(row.first + static_cast<int>(p - row.shifted));
  }
  return 0;
}

}  // namespace morv
