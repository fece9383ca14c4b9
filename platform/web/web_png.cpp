// The page writes no PNG files: --shot is for the scripted backend, and the
// browser takes screenshots of its own.
#include "base/png_file.h"

namespace morv {

std::string ScreenPng(const Display&) { return ""; }
bool WritePng(const std::string&, const Display&) { return false; }

}  // namespace morv
