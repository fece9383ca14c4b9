// F12 in a script: a screenshot into the data folder's screenshots/ folder,
// named by date and time with a number that keeps shots of one second
// apart, never replacing an earlier file, and never seen by the game.
#include "platform/screenshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "shell/program.h"
#include "test_support.h"

namespace morv {
namespace {

namespace fs = std::filesystem;

std::set<std::string> Shots(const std::string& dir) {
  std::set<std::string> names;
  if (!fs::is_directory(dir + "/screenshots")) return names;
  for (const auto& entry : fs::directory_iterator(dir + "/screenshots")) names.insert(entry.path().filename());
  return names;
}

// Runs a script in dir; returns the exit status and what went to stdout.
int RunKeys(const std::string& dir, const std::string& keys, std::string& output) {
  test::WriteText(dir + "/keys.txt", keys);
  testing::internal::CaptureStdout();
  int status = RunProgram({"--script", dir + "/keys.txt", "--data-dir", dir, "--seed", "1", "--text-log",
                           dir + "/log.txt", "--shot", dir + "/end.png"},
                          Backend{});
  output = testing::internal::GetCapturedStdout();
  return status;
}

TEST(Screenshot, F12WritesNumberedShotsAndTheGameNeverSeesIt) {
  std::string plain = test::MakeTempDir("plain");
  std::string dir = test::MakeTempDir("shots");
  std::string output;
  ASSERT_EQ(RunKeys(plain, "Tab", output), 3);
  // Three shots at once (all in the same second, or across a second's end):
  // three different files, each the screen at that moment.
  ASSERT_EQ(RunKeys(dir, "F12 F12 Tab F12", output), 3);
  EXPECT_EQ(test::ReadText(dir + "/log.txt"), test::ReadText(plain + "/log.txt")) << "the game saw F12";
  std::set<std::string> shots = Shots(dir);
  ASSERT_EQ(shots.size(), 3u);
  const std::regex name(R"(\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d_\d+\.png)");
  int afterTab = 0;
  for (const std::string& shot : shots) {
    EXPECT_TRUE(std::regex_match(shot, name)) << shot;
    std::string path = fs::path(dir) / "screenshots" / shot;
    EXPECT_NE(output.find("Screenshot saved as " + path + "\n"), std::string::npos) << output;
    afterTab += test::ReadText(path) == test::ReadText(dir + "/end.png");
  }
  EXPECT_EQ(afterTab, 1);
  EXPECT_EQ(test::ReadText(plain + "/end.png"), test::ReadText(dir + "/end.png"));
}

TEST(Screenshot, NeverReplacesAnEarlierFile) {
  std::string dir = test::MakeTempDir("d");
  Display display;
  std::time_t now = std::time(nullptr);
  std::string first = SaveScreenshot(display, dir, now).line;
  ASSERT_EQ(first.rfind("Screenshot saved as ", 0), 0u) << first;
  std::string path = first.substr(std::string("Screenshot saved as ").size());
  ASSERT_EQ(path.substr(path.size() - 6), "_1.png");
  test::WriteText(path, "mine");
  std::string second = SaveScreenshot(display, dir, now).line;
  EXPECT_EQ(second, "Screenshot saved as " + path.substr(0, path.size() - 6) + "_2.png");
  EXPECT_EQ(test::ReadText(path), "mine");
}

TEST(Screenshot, AFolderThatCannotBeMadeIsReported) {
  std::string dir = test::MakeTempDir("d");
  test::WriteText(dir + "/screenshots", "a file where the folder should be");
  const ScreenshotResult shot = SaveScreenshot(Display{}, dir, std::time(nullptr));
  EXPECT_FALSE(shot.saved);
  EXPECT_EQ(shot.line.rfind("Screenshot not saved: ", 0), 0u) << shot.line;
}

}  // namespace
}  // namespace morv
