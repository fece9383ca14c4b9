#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// PollKey's contract for the scripted backend: a poll never sleeps, idle or
// in a run of waits, and costs exactly one poll's step of the virtual
// clock; the keys come one per poll, each once and in order; a poll after
// the script has run out ends the program with status 3.
TEST(HeadlessPlatform, APollCostsOneStepOfVirtualTimeAndGivesEachKeyOnce) {
  test::Harness h("a Up b");
  std::vector<std::string> keys;
  int status = 0;
  try {
    for (int poll = 0; poll < 1000; ++poll) {
      if (poll % 10 == 0) h.platform.Wait(10000);  // now and then a run of waits
      std::int64_t before = h.platform.NowMicros();
      std::string key = h.platform.PollKey();
      ASSERT_EQ(h.platform.NowMicros() - before, HeadlessPlatform::kPollMicros) << "poll " << poll;
      if (!key.empty()) keys.push_back(key);
    }
  } catch (const ProgramExit& exit) {
    status = exit.status;
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"a", key::Extended(key::kUp), "b"}));
  EXPECT_EQ(status, 3);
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
