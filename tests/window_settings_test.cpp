// The window's settings file: what it may hold, and every way it can be
// damaged or be no file at all, each giving the defaults and a line saying
// why, never a crash or a wait.
#include "platform/window_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "test_support.h"

namespace morv {

// GoogleTest finds this through argument-dependent lookup when a comparison fails, so it has to
// stand in morv itself; that lookup does not see into the unnamed namespace below.
void PrintTo(const WindowSettings& s, std::ostream* out) {
  *out << FormatWindowSettings(s) << "(scale " << s.scale << ")";
}

namespace {

// Width and height 0 mean that no size is set.
WindowSettings Scale(int scale, bool full = false) { return {scale, 0, 0, full}; }
// Scale 2 is what the parser gives when the text has no scale line, so these values match files
// holding only a size.
WindowSettings Size(int width, int height, bool full = false) { return {2, width, height, full}; }

TEST(WindowSettings, ParsesWhatItFormats) {
  WindowSettings sharp = Size(1000, 700);
  sharp.sharp = true;
  WindowSettings quiet = Scale(3);
  quiet.sound = false;
  for (const WindowSettings& s : {Scale(1), Scale(16, true), Size(1000, 700), Size(160, 16384, true), sharp, quiet}) {
    // Scale 7 and a size of 1 by 1 occur in no case, so a parser that left one of them alone would
    // fail the comparison.
    WindowSettings read{7, 1, 1, false};
    std::string error;
    ASSERT_TRUE(ParseWindowSettings(FormatWindowSettings(s), read, error)) << error;
    EXPECT_EQ(read, s) << FormatWindowSettings(s);
  }
}

TEST(WindowSettings, AcceptsCommentsBlankLinesAndMissingLines) {
  struct Case {
    const char* text;
    WindowSettings expected;
  };
  // The order of lines matters: a scale after a size drops the size, so 800 by 600 goes back to 0
  // by 0, while a size after "scale 3" keeps the 3.
  for (const Case& c :
       {Case{"", Scale(2)}, Case{"# nothing\n\n  \n", Scale(2)}, Case{"full-screen yes   # as left\n", Scale(2, true)},
        Case{"size 800 600\nscale 3\n", Scale(3)}, Case{"scale 3\nsize 800 600", {3, 800, 600, false}},
        Case{"\tscale\t4\r\n", Scale(4)}, Case{"sound on\n", Scale(2)}}) {
    WindowSettings read;
    std::string error;
    EXPECT_TRUE(ParseWindowSettings(c.text, read, error)) << c.text << ": " << error;
    EXPECT_EQ(read, c.expected) << c.text;
  }
}

TEST(WindowSettings, RefusesDamageAndKeepsWhatItHad) {
  struct Case {
    const char* text;
    const char* error;
  };
  for (const Case& c :
       {Case{"scale 0", "line 1: scale needs"}, Case{"scale 17", "line 1: scale needs"},
        Case{"scale 2x", "line 1: scale needs"}, Case{"scale", "line 1: scale needs"},
        Case{"scale 99999999999999999999", "line 1: scale needs"}, Case{"\nsize 100 700", "line 2: size needs"},
        Case{"size 1000", "line 1: size needs"}, Case{"size 1000 70000", "line 1: size needs"},
        Case{"full-screen 1", "line 1: full-screen"}, Case{"scale 2\n\xff\xfe", "line 2: unknown setting"},
        Case{"scaling smooth", "line 1: scaling needs"}, Case{"scaling", "line 1: scaling needs"},
        Case{"sound loud", "line 1: sound needs"}, Case{"sound", "line 1: sound needs"},
        Case{"volume 11", "line 1: unknown setting"}}) {
    // A parser storing each line as it went would fail on "scale 2" followed by bad bytes: the
    // good first line would already have cleared the 900 by 900.
    WindowSettings read = Size(900, 900, true);
    std::string error;
    EXPECT_FALSE(ParseWindowSettings(c.text, read, error)) << c.text;
    // Searching backwards from position 0 can match only there, so this checks the start of the
    // message.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave " << error;
    EXPECT_EQ(read, Size(900, 900, true)) << c.text;
  }
}

TEST(WindowSettings, LoadGivesTheDefaultsWithAReasonForAnythingButAGoodFile) {
  std::string dir = test::MakeTempDir("d");
  // The old text shows that a load without trouble clears the string.
  std::string problem = "stale";
  EXPECT_EQ(LoadWindowSettings(dir + "/none.conf", problem), WindowSettings{});
  EXPECT_EQ(problem, "") << "a missing file is no problem";

  test::WriteText(dir + "/good.conf", "size 1000 700\nfull-screen yes\n");
  EXPECT_EQ(LoadWindowSettings(dir + "/good.conf", problem), Size(1000, 700, true));
  EXPECT_EQ(problem, "");

  // Nobody writes to this pipe, so a plain blocking open for reading would hang the test.
  ASSERT_EQ(mkfifo((dir + "/fifo.conf").c_str(), 0600), 0);
  // The valid first line must not survive: the result is the defaults, not scale 3.
  test::WriteText(dir + "/damaged.conf", "scale 3\nscale banana\n");
  // One long comment is valid text, so only the size limit can refuse it.
  test::WriteText(dir + "/large.conf", std::string(100000, '#'));
  struct Case {
    std::string path;
    const char* reason;
  };
  for (const Case& c : {Case{dir, "is a folder"}, Case{dir + "/fifo.conf", "is a pipe or a device"},
                        Case{dir + "/damaged.conf", "line 2: scale needs"}, Case{dir + "/large.conf", "is larger"}}) {
    EXPECT_EQ(LoadWindowSettings(c.path, problem), WindowSettings{}) << c.path;
    EXPECT_EQ(problem.rfind("ignoring the window settings: " + c.path, 0), 0u) << problem;
    EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
  }
}

TEST(WindowSettings, SaveMakesTheFolderAndReplacesTheFile) {
  std::string dir = test::MakeTempDir("d");
  std::string path = dir + "/config/morvantile/window.conf";
  // Neither config nor morvantile exists yet, so the first save creates both levels; the second
  // meets an existing file.
  ASSERT_TRUE(SaveWindowSettings(path, Scale(3)));
  ASSERT_TRUE(SaveWindowSettings(path, Size(1000, 700, true)));
  std::string problem;
  EXPECT_EQ(LoadWindowSettings(path, problem), Size(1000, 700, true));
  test::WriteText(dir + "/blocker", "a file where the folder should be");
  EXPECT_FALSE(SaveWindowSettings(dir + "/blocker/window.conf", Scale(3)));
}

TEST(WindowSettings, LoadRemovesTheTempFileOfAKilledSave) {
  std::string dir = test::MakeTempDir("d");
  const int dead = test::DeadPid();
  // The name carries a process id, here one with no living process behind it.
  std::string stale = dir + "/.window.conf.morvantile-" + std::to_string(dead) + "-0";
  test::WriteText(stale, "scale 9\n");
  std::string problem;
  // There is no window.conf here, so the cleanup must not depend on finding one.
  LoadWindowSettings(dir + "/window.conf", problem);
  EXPECT_EQ(test::FileMode(stale), ~0u) << "the temporary file is still there";
}

TEST(WindowSettings, PathFollowsTheConfigHome) {
  const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
  const char* savedHome = std::getenv("HOME");
  // Copied before the first setenv, which may invalidate what getenv returned; afterwards the
  // pointers serve only as null checks.
  std::string xdg = savedXdg ? savedXdg : "", home = savedHome ? savedHome : "";
  setenv("HOME", "/home/someone", 1);
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(WindowSettingsPath(), "/cfg/morvantile/window.conf");
  // A relative config home is ignored in favour of .config under HOME.
  setenv("XDG_CONFIG_HOME", "relative", 1);
  EXPECT_EQ(WindowSettingsPath(), "/home/someone/.config/morvantile/window.conf");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(WindowSettingsPath(), "/home/someone/.config/morvantile/window.conf");
  unsetenv("HOME");
  EXPECT_EQ(WindowSettingsPath(), "");
  // The environment belongs to the whole process, so later tests need it back, with an unset
  // variable unset again and not empty.
  savedXdg ? setenv("XDG_CONFIG_HOME", xdg.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
  savedHome ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
}

}  // namespace
}  // namespace morv
