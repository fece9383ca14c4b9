// Recorded runs: whole sessions of the real program replayed from files in
// tests/runs/. A case is NAME.keys, a key script that starts at the main
// menu, with an optional NAME.txt, a text level installed in a fresh data
// folder as LEVEL1.MVT (so "L Enter" loads it), and NAME.log, the text log
// the run must give followed by a last line "exit N" with the exit status.
// Comment lines at the top of the script may ask for more:
//   # args: /EDITOR        more command-line arguments for the game
//   # picture              compare the --shot at the end with the golden
//                          picture run-NAME (tests/golden/run-NAME.png)
//   # name: NAME           NAME.txt is installed as NAME.MVT, not LEVEL1
//   # bundled              every bundled level in the data folder, as a
//                          first start fills it
//   # progress             NAME.progress as the data folder's progress file
//   # again                after the run, a second start on the same data
//                          folder with the keys of NAME.again
//   # files                the log ends with what the game printed, the
//                          names of the data folder's files besides levels
//                          and tables, and the progress file's text
//
// A case with NAME.sounds also runs with --sound-log, and its sound log
// (one "tick<TAB>effect" line per effect started) must be that file: every
// event of the run heard once, at its tick.
//   # level: LEVEL17       install that bundled level as LEVEL1.MVT instead
//                          of NAME.txt; when the run shows the designer's
//                          report, its par must be the one levels/pars.txt
//                          records for the level
// A case without NAME.log writes one from its run and fails, so adding a
// case is: drop in the script (and level), run the test, check the log (and
// picture), commit them. A log that differs is written as NAME.actual.log,
// a sound log that differs as NAME.actual.sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "image_compare.h"
#include "test_support.h"
#include "world/bundled_levels.h"
#include "world/text_level.h"
#include "world/world_file.h"

namespace morv {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Cases() {
  std::vector<std::string> names;
  std::istringstream in(MORVANTILE_RUN_CASES);
  for (std::string name; in >> name;) names.push_back(name);
  return names;
}

// The value of "# KEY: value" among the comment lines that open the script,
// or nothing; "# KEY" alone gives "".
std::optional<std::string> Directive(const std::string& script, const std::string& key) {
  std::istringstream in(script);
  for (std::string line; std::getline(in, line) && line.rfind("#", 0) == 0;) {
    std::string body = line.substr(1);
    body.erase(0, body.find_first_not_of(' '));
    if (body == key) return "";
    if (body.rfind(key + ":", 0) == 0) {
      std::string value = body.substr(key.size() + 1);
      value.erase(0, value.find_first_not_of(' '));
      return value;
    }
  }
  return std::nullopt;
}

class RecordedRun : public ::testing::TestWithParam<std::string> {};

TEST_P(RecordedRun, Replays) {
  const std::string name = GetParam();
  const fs::path runs = fs::path(MORVANTILE_TEST_SOURCE) / "runs";
  const fs::path keys = runs / (name + ".keys");
  const std::string script = test::ReadText(keys.string());
  ASSERT_FALSE(script.empty()) << keys;

  std::string dir = test::MakeTempDir("run");
  std::string data = dir + "/data";
  fs::create_directories(data);
  setenv("XDG_DATA_HOME", dir.c_str(), 1);
  setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  const std::optional<std::string> bundled = Directive(script, "level");
  std::string levelText;
  if (bundled) {
    for (const BundledLevel& b : BundledLevels())
      if (b.name == *bundled) levelText = b.text;
    ASSERT_FALSE(levelText.empty()) << "no bundled level " << *bundled;
  } else if (fs::path path = runs / (name + ".txt"); fs::exists(path)) {
    levelText = test::ReadText(path.string());
  }
  if (!levelText.empty()) {
    Level level;
    std::string error;
    ASSERT_TRUE(ParseTextLevel(levelText, level, error)) << name << ": " << error;
    std::vector<std::uint8_t> bytes = EncodeWorld(level, 1);
    test::WriteText(data + "/" + Directive(script, "name").value_or("LEVEL1") + ".MVT",
                    std::string(bytes.begin(), bytes.end()));
  }

  if (Directive(script, "bundled")) {
    for (const BundledLevel& bundled : BundledLevels()) {
      Level level;
      std::string error;
      ASSERT_TRUE(ParseTextLevel(std::string(bundled.text), level, error)) << bundled.name;
      std::vector<std::uint8_t> bytes = EncodeWorld(level, 1);
      test::WriteText(data + "/" + bundled.name + ".MVT", std::string(bytes.begin(), bytes.end()));
    }
  }
  if (Directive(script, "progress"))
    test::WriteText(data + "/progress.txt", test::ReadText((runs / (name + ".progress")).string()));
  std::string log = dir + "/log.txt", shot = dir + "/shot.png", sounds = dir + "/sounds.txt", printed;
  const fs::path expectedSounds = runs / (name + ".sounds");
  const bool heard = fs::exists(expectedSounds);
  auto run = [&](const fs::path& keys) {
    std::string output;
    int status =
        test::RunGame("--data-dir " + data + " --seed 1 --script " + keys.string() + " --text-log " + log + " --shot " +
                          shot + (heard ? " --sound-log " + sounds : "") + " " + Directive(script, "args").value_or(""),
                      &output);
    printed += output;
    test::WriteText(log, test::ReadText(log) + "exit " + std::to_string(status) + "\n");
  };
  run(keys);
  if (Directive(script, "again")) run(runs / (name + ".again"));
  std::string seen = test::ReadText(log);
  if (Directive(script, "files")) {
    seen += "printed:\n" + printed + "files:\n";
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(data)) {
      std::string file = entry.path().filename().string(), extension = entry.path().extension().string();
      if (extension != ".MVT" && extension != ".HS") files.push_back(file);
    }
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) seen += file + "\n";
    seen += "progress.txt:\n" + test::ReadText(data + "/progress.txt");
  }

  auto compare = [](const fs::path& expected, const fs::path& actual, const std::string& seen) {
    if (!fs::exists(expected)) {
      test::WriteText(expected.string(), seen);
      ADD_FAILURE() << "nothing expected; wrote " << expected << " from this run: check it and commit it";
    } else if (seen == test::ReadText(expected.string())) {
      fs::remove(actual);
    } else {
      test::WriteText(actual.string(), seen);
      ADD_FAILURE() << "the run differs from " << expected << "; it is in " << actual;
    }
  };
  compare(runs / (name + ".log"), runs / (name + ".actual.log"), seen);
  if (heard) compare(expectedSounds, runs / (name + ".actual.sounds"), test::ReadText(sounds));
  if (Directive(script, "picture")) {
    EXPECT_TRUE(test::PngMatchesGolden(shot, "run-" + name));
  }
  if (bundled && seen.find("Designer's Report") != std::string::npos) {
    std::istringstream pars(test::ReadText((fs::path(MORVANTILE_TEST_SOURCE) / ".." / "levels" / "pars.txt").string()));
    std::string par;
    for (std::string line; std::getline(pars, line);) {
      std::istringstream fields(line);
      std::string level, value;
      if (fields >> level >> value && level == *bundled) par = value;
    }
    ASSERT_FALSE(par.empty()) << "no line for " << *bundled << " in levels/pars.txt";
    EXPECT_NE(seen.find("\tpar: " + par + ", "), std::string::npos) << "the report's par is not " << par;
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, RecordedRun, ::testing::ValuesIn(Cases()), [](const auto& info) { return info.param; });

}  // namespace
}  // namespace morv
