#include "screen/text_entry.h"

#include <gtest/gtest.h>

#include "base/keys.h"
#include "shell/startup.h"
#include "step_platform.h"
#include "test_support.h"
#include "world/level.h"

namespace morv {
namespace {

constexpr int kX = 100, kY = 200;

// Types the key script into a field on the headless platform.
std::string Type(const std::string& filter, int maxLength, const std::string& keys, const std::string& text = "") {
  test::Harness h(keys);
  SetUpProgram(h.game, false, 1);
  return TextEntry(h.screen, kX, kY, maxLength, text, filter);
}

struct Case {
  const char* keys;
  const char* result;
};

void ExpectAll(const std::string& filter, int maxLength, std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(Type(filter, maxLength, c.keys), c.result) << c.keys;
}

TEST(TextEntry, FileNameFilter) {
  ExpectAll(kFileNameFilter, kFileNameLength,
            {
                {R"("level1" Enter)", "LEVEL1"},
                {R"("my map" Enter)", "MYMAP"},        // the space is ignored
                {R"("a(1)-!.,/" Enter)", "A(1)-!"},    // and so are other symbols
                {R"("-x-" Enter)", "-X-"},             // "-" is an added character, not the flag
                {R"("abcdefghi" Enter)", "ABCDEFGH"},  // a ninth character is ignored
                {R"("abcdefghi" Backspace "xy" Enter)", "ABCDEFGX"},
                {R"("abc" Esc Enter)", ""},
                {R"(Esc Backspace Enter)", ""},
                {R"("a" Up Left F1 Del Tab "b" Enter)", "AB"},  // other keys are ignored
            });
}

TEST(TextEntry, PlayerNameFilter) {
  ExpectAll(kPlayerNameFilter, kPlayerNameLength,
            {
                {R"("jOHN sMITH" Enter)", "John Smith"},
                {R"("  ann" Enter)", "Ann"},          // no leading spaces
                {R"("ann   lee" Enter)", "Ann Lee"},  // nor double ones
                {R"("ann lee  " Enter)", "Ann Lee"},  // trailing ones are trimmed
                {R"("o'neil-mc2!" Enter)", "O'neil-mc2!"},
                {R"("ann " Backspace "e" Enter)", "Anne"},
                {R"("abc" Esc "x" Enter)", "X"},
            });
}

TEST(TextEntry, NumberFilter) {
  ExpectAll(kNumberFilter, kNumberLength,
            {
                {R"("1a2-3" Enter)", "123"},
                {R"("-12.5 " Enter)", "125"},
                {R"("9999" Enter)", "999"},
                {R"("42" Esc Enter)", ""},
            });
}

TEST(TextEntry, TitleFilter) {
  ExpectAll(kTitleFilter, kMaxTitle,
            {
                {R"("The Maze, level 2!" Enter)", "The Maze, level 2!"},
                {R"("  a  b  " Enter)", "  a  b  "},  // spaces as typed, none trimmed
                {R"("~{|}`^_@\" Enter)", "~{|}`^_@\\"},
            });
}

TEST(TextEntry, FilterRules) {
  const std::string mark = "\x7f";
  struct FilterCase {
    std::string filter;
    const char* keys;
    const char* result;
  };
  const FilterCase cases[] = {
      {"/CL", R"("AbC" Enter)", "abc"},
      {"\\CL", R"("AbC" Enter)", "ABC"},
      {"\\/CL", R"("AbC" Enter)", "AbC"},  // both: neither rule
      {"[CL" + mark + "A ", R"("hELLO wORLD" Enter)", "Hello world"},
      {"]CL" + mark + "A ", R"("hELLO wORLD" Enter)", "Hello World"},
      {"-N", R"("-1-2" Enter)", "-12"},  // "-" only first
      {"-N", R"("-" Backspace "-5" Enter)", "-5"},
      {".N", R"("1.2.3" Enter)", "1.23"},  // one "." at most
      {".N", R"("1." Backspace ".5" Enter)", "1.5"},
      {"-.NS", R"("--1..2" Enter)", "-1.2"},  // symbols named twice by the flags and by S
      {"C" + mark + "XAEIOU", R"("HELLO" Enter)", "HLL"},
      {"S" + mark + "X!", R"("!?" Enter)", "!?"},                // removal comes before the symbols
      {"N" + mark + "Aa" + mark + "Xa", R"("a1" Enter)", "a1"},  // an X section after A is added text
      {mark + "Aab", R"("abc" Enter)", "ab"},
  };
  for (const FilterCase& c : cases) EXPECT_EQ(Type(c.filter, 30, c.keys), c.result) << c.filter << " " << c.keys;
}

TEST(TextEntry, InitialTextIsKeptShortenedOrExtended) {
  EXPECT_EQ(Type(kFileNameFilter, 8, "Enter", "MAZE"), "MAZE");
  EXPECT_EQ(Type(kFileNameFilter, 8, "Backspace Backspace Enter", "MAZE"), "MA");
  EXPECT_EQ(Type(kFileNameFilter, 8, R"("2x" Enter)", "MAZE"), "MAZE2X");
  EXPECT_EQ(Type(kPlayerNameFilter, 30, R"("zz" Enter)", "Ann "), "Ann Zz");
}

// The field's pixels: what the glyph of c at character position i shows.
bool ShowsGlyph(const test::StepHarness& h, char c, int i) {
  const Image& glyph = h.screen.glyphImages[c - 33];
  for (int row = 0; row < 15; ++row)
    for (int col = 0; col < 8; ++col)
      if (h.display.Pixel(kX + 2 + 8 * i + col, kY + 1 + row) != (glyph.At(col, row) ? 15 : 7)) return false;
  return true;
}

TEST(TextEntry, DrawsTheFieldAndTheInitialTextAtOnce) {
  test::StepHarness h;
  h.platform.keys = {"", "\b", "", "\r"};
  std::vector<bool> shown;  // at each poll: whether the "B" shows
  h.platform.onPoll = [&] { shown.push_back(ShowsGlyph(h, 'B', 1)); };
  EXPECT_EQ(TextEntry(h.screen, kX, kY, 8, "AB", kFileNameFilter), "A");
  // Already at the first poll; the pass that reads Backspace moves the
  // cursor bar over the "B", the next one redraws without it.
  EXPECT_EQ(shown, (std::vector<bool>{true, true, false, false}));
  EXPECT_TRUE(ShowsGlyph(h, 'A', 0));
  // After the Backspace the second cell is plain field again.
  for (int col = 0; col < 8; ++col) EXPECT_EQ(h.display.Pixel(kX + 10 + col, kY + 8), 7);
  // The sunken frame: 8 at the top and left, 15 at the bottom and right,
  // 8 * 8 + 5 pixels wide.
  EXPECT_EQ(h.display.Pixel(kX, kY + 8), 8);
  EXPECT_EQ(h.display.Pixel(kX + 30, kY), 8);
  EXPECT_EQ(h.display.Pixel(kX + 30, kY + 16), 15);
  EXPECT_EQ(h.display.Pixel(kX + 69, kY + 8), 15);
  EXPECT_EQ(h.display.Pixel(kX + 70, kY + 8), 0);
}

TEST(TextEntry, ExtendedKeysNeverType) {
  test::StepHarness h;
  // Scan codes 48..57 and 65..90 look like digits and letters.
  h.platform.keys = {key::Extended('5'), key::Extended('A'), "\r"};
  EXPECT_EQ(TextEntry(h.screen, kX, kY, 8, "", "CN"), "");
}

// The cursor bar after the text: shown for 180 passes, hidden for 181, and
// shown again at once when the text changes.
TEST(TextEntry, CursorBlinks) {
  test::StepHarness h;
  h.platform.keys.assign(800, "");
  h.platform.keys[700] = "7";  // read in pass 701
  h.platform.keys.push_back("\r");
  std::vector<int> bar;  // bar[p]: the cursor colour after pass p
  h.platform.onPoll = [&] {
    int length = h.platform.polls > 702 ? 1 : 0;
    bar.push_back(h.display.Pixel(kX + 8 * length + 3, kY + 2));
  };
  EXPECT_EQ(TextEntry(h.screen, kX, kY, 3, "", kNumberFilter), "7");
  EXPECT_EQ(h.platform.waits, 801);  // one 2 ms wait per pass

  std::vector<int> expected{7};  // before the first pass
  for (int pass = 1; pass <= 800; ++pass) {
    int count = pass <= 701 ? (pass - 1) % 361 + 1 : pass - 701;
    expected.push_back(count <= 180 ? 1 : 7);
  }
  // Pass 701 appends the digit and draws the bar at the new length while
  // the count still says hidden; pass 702 redraws and restarts the count.
  expected[701] = 7;
  EXPECT_EQ(bar, expected);
  EXPECT_EQ(h.display.Pixel(kX + 11, kY + 2), 7);  // the bar hidden at the end
  EXPECT_EQ(h.display.Pixel(kX + 12, kY + 14), 7);
}

// A backend that sleeps through the passes a field says are quiet: it polls
// only where a key comes or the cursor changes, and the field must still
// show what it shows pass by pass.
class SleepingPlatform : public test::StepPlatform {
 public:
  std::string PollKeyAfterQuietWaits(int maxQuiet, std::uint32_t, int& quiet) override {
    quiet = 0;
    std::string key = PollKey();
    if (!key.empty() || maxQuiet <= 0) return key;
    // Asleep: the polls between the waits would find nothing and are not
    // made, until a key is there or all the waits are done.
    while (quiet + 1 < maxQuiet && nextKey < keys.size() && keys[nextKey].empty()) {
      ++nextKey;
      ++quiet;
      ++waits;
    }
    ++quiet;
    ++waits;
    return PollKey();
  }
};

TEST(TextEntry, QuietPassesAreSleptWithTheSameBlink) {
  SleepingPlatform platform;
  test::StepHarness h;
  Screen screen(h.display, platform);
  screen.glyphImages = h.screen.glyphImages;
  platform.keys.assign(800, "");
  platform.keys[700] = "7";  // read in pass 701
  platform.keys.push_back("\r");
  std::vector<std::pair<size_t, int>> seen;  // (pass, cursor colour before it)
  platform.onPoll = [&] {
    int length = platform.nextKey > 701 ? 1 : 0;
    seen.emplace_back(platform.nextKey, h.display.Pixel(kX + 8 * length + 3, kY + 2));
  };
  EXPECT_EQ(TextEntry(screen, kX, kY, 3, "", kNumberFilter), "7");
  EXPECT_EQ(platform.waits, 801);  // the same 2 ms waits, most of them slept together

  for (auto [pass, colour] : seen) {
    int count = pass == 0 ? 0 : pass <= 701 ? (static_cast<int>(pass) - 1) % 361 + 1 : static_cast<int>(pass) - 701;
    int expected = pass == 0 || pass == 701 ? 7 : count <= 180 ? 1 : 7;
    EXPECT_EQ(colour, expected) << "before pass " << pass + 1;
  }
  // It woke where the cursor changes (every 180 passes) and for the key,
  // not at every pass.
  EXPECT_LT(seen.size(), 30u);
  EXPECT_EQ(h.display.Pixel(kX + 11, kY + 2), 7);
}

}  // namespace
}  // namespace morv
