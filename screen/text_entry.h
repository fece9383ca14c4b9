// TextEntry: the game's one-line text field, its only way of typing text. It
// draws a sunken field, blinks a cursor after the text, accepts only the
// characters its filter allows, adjusts the case of letters as the filter
// says and returns the text when Enter is pressed. Esc empties the field;
// there is no cancel.
//
// A filter is up to three sections in this order: flag characters; char 127
// + "X" and characters taken out of the allowed set; char 127 + "A" and
// characters added to it. Flags: "C" capitals, "L" small letters, "N"
// digits, "S" every other printable character but space; "\" (without "/")
// upper-cases every key, "/" (without "\") lower-cases it; "[" upper-cases
// the first character and lower-cases the rest, "]" upper-cases the first
// character of every word and lower-cases the rest; " " refuses leading and
// double spaces and trims trailing ones; "-" allows "-" only as the first
// character; "." allows one "." at most.
#pragma once

#include <string>

#include "screen/screen.h"

namespace morv {

// The filters the game uses, with their maximum lengths (a title's is the
// level's kMaxTitle).
inline const std::string kFileNameFilter =
    "\\CN\x7f"
    "A()-!";
inline constexpr int kFileNameLength = 8;
inline const std::string kTitleFilter =
    "CLNS\x7f"
    "A ";
inline const std::string kNumberFilter = "N";
inline constexpr int kNumberLength = 3;
inline const std::string kPlayerNameFilter =
    " ]CLNS\x7f"
    "A ";
inline constexpr int kPlayerNameLength = 30;

// Runs the field with its top-left corner at (x, y), 8 * maxLength + 5
// pixels wide and 17 rows high, starting with text, until Enter; returns the
// text. The field stays on the screen.
std::string TextEntry(Screen& screen, int x, int y, int maxLength, const std::string& text, const std::string& filter);

}  // namespace morv
