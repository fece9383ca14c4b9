// The names of keys, both ways: "Enter", "Up", "F1" and the rest, as key
// scripts type them and replays write them down. An ordinary printable key
// other than Space is its own name ("E", "*", "<").
#pragma once

#include <string>

namespace morv {

// The key code named ("" when the name is no key's name). A single
// character names that ordinary key.
std::string KeyOfName(const std::string& name);

// The name of a key code: its name from the table, the character itself for
// a printable key (33..126), "\xNN" for any other ordinary key and
// "\x00\xNN" for an extended key without a name; KeyOfName reads each of
// them back. "" for "".
std::string NameOfKey(const std::string& keyCode);

}  // namespace morv
