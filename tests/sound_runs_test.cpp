// The sound as the program makes it: Q switches it on every screen but a
// text field, where it is a letter; a replay sounds what its run sounded,
// tick for tick; and --sound takes only on or off.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "screen/text_entry.h"
#include "step_platform.h"
#include "test_support.h"
#include "world/text_level.h"
#include "world/world_file.h"

namespace morv {
namespace {

namespace fs = std::filesystem;

TEST(Sound, QSwitchesTheSoundAndIsALetterInATextField) {
  test::StepHarness h;
  h.platform.keys = {"q", "x", "Q", "Q", "", "q", "\r"};
  EXPECT_EQ(h.screen.PollKey(), "x") << "the quiet key is not passed on";
  EXPECT_FALSE(h.platform.SoundOn());
  EXPECT_EQ(h.screen.PollKey(), "") << "two switches, and the poll after them";
  EXPECT_FALSE(h.platform.SoundOn());
  EXPECT_EQ(TextEntry(h.screen, 100, 100, 8, "", kPlayerNameFilter), "Q") << "the name field takes it, in capitals";
  EXPECT_FALSE(h.platform.SoundOn()) << "typed, not switched";
  EXPECT_FALSE(h.screen.typing) << "the field hands Q back when it is done";
}

// The ticked lines of a sound log: the run's effects.
std::string RunLines(const std::string& log) {
  std::istringstream in(log);
  std::string lines;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("-\t", 0) != 0) lines += line + "\n";
  return lines;
}

TEST(Sound, AReplaySoundsWhatItsRunSounded) {
  const fs::path runs = fs::path(MORVANTILE_TEST_SOURCE) / "runs";
  const std::string dir = test::MakeTempDir("sound-replay");
  const std::string data = dir + "/data";
  fs::create_directories(data);
  Level level;
  std::string error;
  ASSERT_TRUE(ParseTextLevel(test::ReadText((runs / "sounds_of_a_run.txt").string()), level, error)) << error;
  const std::vector<std::uint8_t> bytes = EncodeWorld(level, 1);
  test::WriteText(data + "/LEVEL1.MVT", std::string(bytes.begin(), bytes.end()));
  const std::string common = "--data-dir " + data + " --seed 1 ";

  // Played with Q pressed in the menu, during the run and in the level info
  // window: the sound is off for part of it, and the log still has every
  // effect (a Q between the marker's keys would only move their ticks, as
  // any key typed does).
  const std::string played = dir + "/played.txt";
  test::WriteText(
      dir + "/keys",
      "Q L Enter P Right wait 0.1 Left wait 0.1 Up wait 0.1 1 wait 0.1 Space wait 1 Q F1 q Enter wait 30 Enter");
  EXPECT_EQ(test::RunGame(common + "--script " + dir + "/keys --record " + dir + "/run.mvr --sound-log " + played), 3);
  const std::string heard = RunLines(test::ReadText(played));
  // The level info window opened, Q switching the sound in it: Q is no key
  // the window acted on, so the replay does not hold it.
  const std::string replayText = test::ReadText(dir + "/run.mvr");
  EXPECT_NE(replayText.find(" Enter"), std::string::npos) << replayText;
  EXPECT_EQ(replayText.find(" q"), std::string::npos) << replayText;
  EXPECT_EQ(heard, RunLines(test::ReadText((runs / "sounds_of_a_run.sounds").string())))
      << "Q changed what the run did";

  const std::string replayed = dir + "/replayed.txt";
  test::WriteText(dir + "/after", "Enter Enter");
  EXPECT_EQ(test::RunGame(common + "--replay " + dir + "/run.mvr --replay-speed 4 --script " + dir +
                          "/after --sound-log " + replayed),
            0);
  EXPECT_EQ(RunLines(test::ReadText(replayed)), heard);
  fs::remove_all(dir);
}

TEST(Sound, TheCommandLineTakesOnOrOff) {
  std::string errors;
  EXPECT_EQ(test::RunGameForErrors("--sound loud --script /dev/null", &errors), 2);
  EXPECT_NE(errors.find("--sound needs on or off"), std::string::npos) << errors;
  EXPECT_EQ(test::RunGameForErrors("--sound-log", &errors), 2);
}

}  // namespace
}  // namespace morv
