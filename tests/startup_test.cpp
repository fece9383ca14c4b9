#include "shell/startup.h"

#include "base/font8x16.h"

#include <gtest/gtest.h>

#include <cmath>

#include "test_support.h"

namespace morv {
namespace {

using test::Harness;
using test::RunGame;
using test::RunGameForErrors;

TEST(CommandLine, HelpAndEditorSwitches) {
  EXPECT_TRUE(WantsHelp("?"));
  EXPECT_TRUE(WantsHelp("abc?def /EDITOR"));
  EXPECT_FALSE(WantsHelp("/EDITOR"));
  for (const char* line : {"/EDITOR", "/editor", "x/EDITORy", "a /EdItOr b"}) EXPECT_TRUE(WantsEditor(line)) << line;
  for (const char* line : {"", "EDITOR", "/EDIT", "/ EDITOR"}) EXPECT_FALSE(WantsEditor(line)) << line;
}

TEST(CommandLine, HelpPrintsTwoLinesAndNeedsNoDisplay) {
  // No --script and no window system in the environment: the help must not
  // try to open either.
  for (const char* args : {"?", "/EDITOR ?", "x?y"}) {
    std::string output;
    EXPECT_EQ(RunGame(std::string("'") + args + "'", &output), 0) << args;
    EXPECT_EQ(output, std::string(kProductLine) + "\n" + kAuthorLine + "\n");
  }
}

TEST(CommandLine, BadOptionsGiveStatusTwoAndSayWhy) {
  // An unknown option is named as unknown, even as the last argument.
  const struct {
    const char* args;
    const char* message;
  } cases[] = {
      {"--seed", "--seed needs a value"},
      {"--seed abc --script /dev/null", "--seed needs a whole number from 0 to 4294967295"},
      {"--seed 4294967296 --script /dev/null", "--seed needs a whole number from 0 to 4294967295"},
      {"--bogus 1", "unknown option --bogus (see --help)"},
      {"--script /dev/null --bogus", "unknown option --bogus (see --help)"},
      {"--script /nonexistent/file", "/nonexistent/file"},
  };
  for (const auto& c : cases) {
    std::string errors;
    EXPECT_EQ(RunGameForErrors(c.args, &errors), 2) << c.args;
    EXPECT_NE(errors.find(c.message), std::string::npos) << c.args << ": " << errors;
  }
}

// Records, at every call that start-up makes to the platform, whether
// anything on the display could be seen.
class WatchingPlatform : public HeadlessPlatform {
 public:
  using HeadlessPlatform::HeadlessPlatform;
  void Watch(const Display* d) { display = d; }
  Modifiers GetModifiers() override {
    Look();
    return HeadlessPlatform::GetModifiers();
  }
  double TimeOfDay() override {
    Look();
    return HeadlessPlatform::TimeOfDay();
  }
  void Look() {
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i)
      if (!(display->Palette()[display->Pixels()[i]] == Rgb{0, 0, 0})) sawSomething = true;
  }
  const Display* display = nullptr;
  bool sawSomething = false;
};

TEST(SetUpProgram, LeavesDefaultsAndNothingVisible) {
  Display display;
  WatchingPlatform platform(display, test::MustParse("modifiers ctrl"));
  platform.Watch(&display);
  Screen screen(display, platform);
  Game game(screen);
  game.level.Set(5, 5, 'S');
  game.fileName = "OLD";
  game.menuChoice = 3;
  SetUpProgram(game, false, std::nullopt);

  EXPECT_FALSE(platform.sawSomething);
  for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) ASSERT_EQ(display.Pixels()[i], 0);
  EXPECT_EQ(display.Palette()[4], (Rgb{48, 37, 0}));
  EXPECT_EQ(display.Palette()[1], (Rgb{0, 0, 42}));

  EXPECT_EQ(game.level, Level());
  EXPECT_EQ(game.level.At(1, 1), 'W');
  EXPECT_EQ(game.level.At(42, 17), 'W');
  EXPECT_EQ(game.level.At(5, 5), ' ');
  EXPECT_FALSE(game.level.BallStartSet());
  EXPECT_EQ(game.programFlags, 0);  // Ctrl alone is not editor mode
  EXPECT_EQ(game.fileName, "");
  EXPECT_EQ(game.menuChoice, 1);
}

TEST(SetUpProgram, EditorModeFromSwitchOrBothModifiers) {
  struct Case {
    const char* script;
    bool editorSwitch;
    bool editor;
  };
  for (const Case& c : {Case{"", true, true}, Case{"modifiers ctrl alt", false, true},
                        Case{"modifiers alt", false, false}, Case{"", false, false}}) {
    Harness h(c.script);
    SetUpProgram(h.game, c.editorSwitch, 7);
    EXPECT_EQ(h.game.EditorMode(), c.editor) << c.script << " " << c.editorSwitch;
  }
}

TEST(SetUpProgram, CapturesTheFontAndTheBall) {
  Harness h;
  SetUpProgram(h.game, false, 1);
  // Each glyph holds its font shape, white on black.
  for (int i = 0; i < kGlyphCount; ++i) {
    const Image& g = h.screen.glyphImages[i];
    ASSERT_EQ(g.width, 8);
    ASSERT_EQ(g.height, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x) {
        bool ink = kFont8x16[i][y] & (0x80 >> x);
        ASSERT_EQ(g.At(x, y), ink ? 15 : 0) << "code " << i + 33;
      }
  }
  // The ball: a disc of radius 4 centred on (4, 4) of the 9 x 9 image.
  const Image& ball = h.screen.ballImage;
  ASSERT_EQ(ball.width, 9);
  ASSERT_EQ(ball.height, 9);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) {
      double distance = std::hypot(x - 4, y - 4);
      if (distance <= 3.5 || distance >= 4.5) {
        EXPECT_EQ(ball.At(x, y), distance <= 3.5 ? 15 : 0) << x << "," << y;
      }
      EXPECT_EQ(ball.At(x, y), ball.At(8 - x, y));
      EXPECT_EQ(ball.At(x, y), ball.At(y, x));
    }
  EXPECT_EQ(ball.At(4, 0), 15);
  EXPECT_EQ(ball.At(0, 4), 15);
}

TEST(SetUpProgram, SeedFixesTheRandomNumbers) {
  Harness a, b;
  SetUpProgram(a.game, false, 42);
  SetUpProgram(b.game, false, 42);
  for (int i = 0; i < 5; ++i) {
    double r = a.game.random.Next();
    EXPECT_EQ(r, b.game.random.Next());
    EXPECT_GE(r, 0.0);
    EXPECT_LT(r, 1.0);
  }
}

}  // namespace
}  // namespace morv
