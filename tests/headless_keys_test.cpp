#include <gtest/gtest.h>

#include "base/keys.h"
#include "test_support.h"

namespace morv {
namespace {

// Polling alone must release a held key and then press the next one; a
// widget that only polls would otherwise see "" for ever.
TEST(HeadlessPlatform, PollingAloneReleasesAndPressesTheNextKey) {
  test::Harness h("a b");
  std::string keys;
  for (int poll = 0; poll < 200 && keys.size() < 2; ++poll) keys += h.platform.PollKey();
  EXPECT_EQ(keys, "ab");
  EXPECT_GE(h.platform.NowMicros(), HeadlessPlatform::kHoldMicros);
}

// Waiting on without ever polling is how a hang shows in virtual time: ten
// virtual minutes of it end the run with status 4; a poll in between resets
// the count.
TEST(HeadlessPlatform, TenMinutesOfWaitsWithoutAPollAreAHang) {
  test::Harness h("wait 10000");
  for (int second = 0; second < 2000; ++second) {
    h.platform.Wait(1'000'000);
    h.platform.PollKey();
  }
  int status = 0;
  try {
    for (int second = 0; second < 601; ++second) h.platform.Wait(1'000'000);
  } catch (const ProgramExit& exit) {
    status = exit.status;
  }
  EXPECT_EQ(status, 4);
}

// Key tables compare upper-cased key codes: letters change, an extended
// key's scan code never does (Ctrl+Left's 115 would otherwise become 83,
// Delete).
TEST(KeyNames, UpperKeyChangesOnlyOrdinaryLetters) {
  EXPECT_EQ(UpperKey("a"), "A");
  EXPECT_EQ(UpperKey("Z"), "Z");
  EXPECT_EQ(UpperKey("1"), "1");
  EXPECT_EQ(UpperKey(""), "");
  EXPECT_EQ(UpperKey(key::Extended('s')), key::Extended('s'));
  EXPECT_FALSE(IsExtended(UpperKey(key::Extended('s')), key::kDelete));
}

}  // namespace
}  // namespace morv
