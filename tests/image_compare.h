// Golden pictures: a 640 x 480 screen compared against tests/golden/NAME.png
// as palette indices (each pixel's colour looked up in the game's palette),
// so a change of PNG encoder or compression never fails a test, while a
// single pixel of another colour does.
//
// A missing reference is written as a candidate, tests/golden/NAME.png, and
// the check fails: look at the picture, and commit it when it is right. A
// mismatch writes the picture seen as tests/golden/NAME.actual.png beside the
// reference and says how many pixels differ and where the first one is.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "base/display.h"

namespace morv::test {

::testing::AssertionResult MatchesGolden(const Display& display, const std::string& name);

// The same for a PNG written by the program (its --shot or a script's shot).
::testing::AssertionResult PngMatchesGolden(const std::string& pngPath, const std::string& name);

// The same against any reference picture (REF.png, a mismatch written as
// REF.actual.png), such as the level pictures that the README shows.
::testing::AssertionResult PngMatchesPicture(const std::string& pngPath, const std::string& referencePath);

}  // namespace morv::test
