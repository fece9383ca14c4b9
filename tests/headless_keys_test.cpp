#include <gtest/gtest.h>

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

}  // namespace
}  // namespace morv
