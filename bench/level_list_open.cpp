// How long the level list (F2) takes to open with 60 levels in the data
// folder (the 20 bundled ones and 40 of the player's, each a bundled board
// with another title), beside the main menu's own drawing: the time from
// the start of a menu pass to its first key poll, and from F2 to the list's
// first key poll (the files read, the rows built, the list and the small
// board drawn). Prints the median of each over many rounds and their ratio.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/files.h"
#include "base/keys.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "shell/main_menu.h"
#include "shell/startup.h"
#include "world/bundled_levels.h"
#include "world/text_level.h"
#include "world/world_file.h"

namespace {

using Clock = std::chrono::steady_clock;

// Hands out F2 at the menu's first poll, then ends the program at the
// list's, noting when each poll came.
class TimingPlatform : public morv::Platform {
 public:
  std::vector<Clock::time_point> polls;
  std::string PollKey() override {
    polls.push_back(Clock::now());
    if (polls.size() == 1) return morv::key::Extended(morv::key::kF1 + 1);
    throw morv::ProgramExit{0};
  }
  morv::Modifiers GetModifiers() override { return {}; }
  int LastScanCode() override { return 0; }
  void Wait(std::uint32_t) override {}
  double TimeOfDay() override { return 43200; }
  void ConsoleLine(const std::string& line) override { std::fprintf(stderr, "%s\n", line.c_str()); }
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  using namespace morv;
  int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("morvantile-list-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  int own = 0;
  for (int copy = 0; copy < 3; ++copy)
    for (const BundledLevel& bundled : BundledLevels()) {
      Level level;
      std::string error;
      if (!ParseTextLevel(std::string(bundled.text), level, error)) return 1;
      std::string name = bundled.name;
      if (copy > 0) {
        name = "OWN" + std::to_string(++own);
        level.title = "A copy, " + name;
      }
      std::vector<std::uint8_t> bytes = EncodeWorld(level, 1);
      WriteFile((dir / (name + ".MVT")).string(), std::string(bytes.begin(), bytes.end()));
    }

  std::vector<double> menu, list;
  for (int round = 0; round < rounds; ++round) {
    Display display;
    TimingPlatform platform;
    Screen screen(display, platform);
    Game game(screen);
    EditorState editor;
    game.dataDir = dir.string();
    SetUpProgram(game, false, 1);
    Clock::time_point start = Clock::now();
    try {
      MainMenu(game, editor);
    } catch (const ProgramExit&) {
    }
    if (platform.polls.size() != 2) return 1;
    menu.push_back(std::chrono::duration<double, std::milli>(platform.polls[0] - start).count());
    list.push_back(std::chrono::duration<double, std::milli>(platform.polls[1] - platform.polls[0]).count());
  }
  fs::remove_all(dir);
  double m = Median(menu), l = Median(list);
  std::printf("main menu drawn:             %.3f ms (median of %d)\n", m, rounds);
  std::printf("level list of 60 levels open: %.3f ms (median of %d), %.2f times the menu\n", l, rounds, l / m);
  return 0;
}
