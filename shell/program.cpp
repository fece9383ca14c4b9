#include "shell/program.h"
#include "solver/hint_search.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <memory>
#include <optional>

#include "base/ascii_case.h"
#include "base/files.h"
#include "base/keys.h"
#include "base/png_file.h"
#ifndef __EMSCRIPTEN__
#include "platform/headless/headless_platform.h"
#endif
#include "editor/edit_history.h"
#include "generator/generator.h"
#include "play/replay_run.h"
#include "play/score_run.h"
#include "shell/main_menu.h"
#include "shell/rescue.h"
#include "shell/start_level.h"
#include "shell/startup.h"
#include "shell/todays_level.h"
#include "solver/hint_search.h"
#include "world/data_dir.h"

namespace morv {

namespace {

#ifdef __EMSCRIPTEN__
// The page's address makes the arguments and never asks for the help, so
// the browser's build does without its 4 KB.
constexpr const char* kUsage = "Usage: morvantile [?] [/EDITOR] [OPTION]... (the desktop game's --help lists them)\n";
#else
constexpr const char* kUsage =
    "Usage: morvantile [?] [/EDITOR] [OPTION]...\n"
    "A keyboard puzzle game with a built-in level editor.\n"
    "\n"
    "  ?                 print the product line and end\n"
    "  /EDITOR           start in editor mode (any case; so does holding Ctrl and\n"
    "                    Alt while the game starts)\n"
    "  --data-dir DIR    read and write world and high-score files in DIR, made empty\n"
    "                    when missing (default $XDG_DATA_HOME/morvantile or\n"
    "                    ~/.local/share/morvantile, filled with the bundled levels)\n"
    "  --seed N          seed the random textures with N instead of the time\n"
    "  --script FILE     run without a window: keys from FILE, time virtual\n"
    "  --text-log FILE   append one line for every text the game draws\n"
    "  --shot FILE.png   write the screen as a PNG when the program ends\n"
    "  --level NAME      start with NAME.MVT of the data folder loaded, as LOAD\n"
    "                    WORLD would load it (NAME in any case)\n"
    "  --link-level FILE start with the world file FILE in memory as a shared level:\n"
    "                    it has no file name, and its runs keep their table and\n"
    "                    best replays under the level's fingerprint in links/ of\n"
    "                    the data folder, where the same level finds them again\n"
    "  --link-name NAME  give the shared level the name NAME; its runs keep their\n"
    "                    table in NAME.HS while NAME.MVT holds the same level\n"
    "  --scale N         window scale 1 to 16 for this run (default: as the window\n"
    "                    was left, else 2)\n"
    "  --scaling MODE    the window's picture for this run: integer (whole scales,\n"
    "                    black bars) or sharp (the largest 4:3 picture that fits,\n"
    "                    edges kept sharp); default: as the window was left, else\n"
    "                    integer\n"
    "  --replay FILE     play the replay FILE, show the level's table and end\n"
    "                    (Esc ends it early, F plays it fast); with --script the\n"
    "                    script's keys answer only what follows the run\n"
    "  --replay-speed N  play the replay N times as fast, 1 to 16 (with --replay)\n"
    "  --record FILE     write the replay of every run to FILE as well (not with\n"
    "                    --replay)\n"
    "  --sound on|off    the sound effects for this run (default: as the window\n"
    "                    was left, else on; Q switches them on every screen but a\n"
    "                    text field)\n"
    "  --sound-log FILE  write a line for every effect started, its run's tick (\"-\"\n"
    "                    outside a run), a tab and its name, also when silent\n"
    "  --today DATE      take DATE (YYYY-MM-DD) as today, whose level the level list\n"
    "                    offers first (default: the date in UTC; a --script run\n"
    "                    has today's level only with this option); none: no\n"
    "                    today's level\n"
    "  --help            print this help and end\n"
    "  --version         print the version and end\n"
    "\n"
    "In a run R starts again, P pauses, F plays four times as fast and H shows a\n"
    "hint. In the window F12 writes a screenshot into the data folder's screenshots/\n"
    "folder, Alt+Enter toggles full screen and F11 the scaling. In the World Builder Ctrl+Z\n"
    "undoes the last change and Ctrl+Y (or Ctrl+Shift+Z) redoes it; Ctrl+P shows the\n"
    "designer's report on the level (its par, W plays the par's run). On the main menu\n"
    "F2 opens the level list, N loads the next level and F1 shows the keys; the\n"
    "player's progress is kept in progress.txt of the data folder.\n"
    "An empty name (--data-dir '', --shot '', ...) is a bad command line.\n"
    "Exit status: 0 after EXIT, 1 a programming error, 2 a bad command line,\n"
    "script or replay file (or a replay whose ball never stops) or no\n"
    "window, or in place of 0 an output that could not be written (--shot,\n"
    "--record, --text-log, --sound-log, F12 or a script's shot),\n"
    "3 a script ran out while the game waited for a key,\n"
    "4 a scripted run went ten virtual minutes without reading the keyboard,\n"
    "5 the connection to the window system was lost (the X server stopped, the\n"
    "window was killed; unsaved editor work is kept as after closing the window),\n"
    "6 unsaved editor work had to be kept and could not be written.\n";
#endif

struct Options {
  bool help = false;
  bool version = false;
  std::string commandLine;  // what the game itself reads
  std::string dataDir;
  std::optional<std::uint32_t> seed;
  std::string scriptPath;
  std::string textLogPath;
  std::string shotPath;
  std::optional<int> scale;
  std::optional<bool> sharp;  // --scaling
  std::string replayPath;
  int replaySpeed = 1;
  bool replaySpeedGiven = false;
  std::string recordPath;
  std::optional<bool> sound;  // --sound
  std::string soundLogPath;
  std::optional<std::string> level;      // --level
  std::optional<std::string> linkLevel;  // --link-level
  std::string linkName;
  std::optional<CalendarDay> today;  // --today
  bool noToday = false;              // --today none
};

constexpr int kMaxReplaySpeed = 16;

template <typename T>
bool ParseNumber(const std::string& text, T& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.rfind("--", 0) != 0) {
      options.commandLine += (options.commandLine.empty() ? "" : " ") + arg;
      continue;
    }
    if (arg == "--help" || arg == "--version") {
      (arg == "--help" ? options.help : options.version) = true;
      return true;
    }
    static const char* const kValueOptions[] = {
        "--data-dir",   "--seed",      "--script", "--text-log",     "--shot",   "--scale", "--scaling",   "--level",
        "--link-level", "--link-name", "--replay", "--replay-speed", "--record", "--sound", "--sound-log", "--today"};
    if (std::find(std::begin(kValueOptions), std::end(kValueOptions), arg) == std::end(kValueOptions)) {
      error = "unknown option " + arg + " (see --help)";
      return false;
    }
    if (i + 1 >= args.size()) {
      error = arg + " needs a value";
      return false;
    }
    const std::string& value = args[++i];
    // An empty name names nothing: taken as no option, --data-dir '' would
    // use the player's own data folder and --record '' would drop the runs.
    static const char* const kNameOptions[] = {"--data-dir", "--script", "--text-log",  "--shot",  "--link-level",
                                               "--replay",   "--record", "--sound-log", "--level", "--link-name"};
    if (value.empty() && std::find(std::begin(kNameOptions), std::end(kNameOptions), arg) != std::end(kNameOptions)) {
      const bool levelName = arg == "--level" || arg == "--link-name";
      return error = arg +
                     (arg == "--data-dir" ? " needs a folder"
                      : levelName         ? " needs a level name"
                                          : " needs a file") +
                     ", not an empty name",
             false;
    }
    if (arg == "--data-dir") {
      options.dataDir = value;
    } else if (arg == "--seed") {
      std::uint32_t seed;
      if (!ParseNumber(value, seed)) return error = "--seed needs a whole number from 0 to 4294967295", false;
      options.seed = seed;
    } else if (arg == "--script") {
      options.scriptPath = value;
    } else if (arg == "--text-log") {
      options.textLogPath = value;
    } else if (arg == "--shot") {
      options.shotPath = value;
    } else if (arg == "--scale") {
      int scale = 0;
      if (!ParseNumber(value, scale) || scale < 1 || scale > kMaxScale)
        return error = "--scale needs a whole number from 1 to " + std::to_string(kMaxScale), false;
      options.scale = scale;
    } else if (arg == "--scaling") {
      if (value != "integer" && value != "sharp") return error = "--scaling needs integer or sharp", false;
      options.sharp = value == "sharp";
    } else if (arg == "--replay") {
      options.replayPath = value;
    } else if (arg == "--replay-speed") {
      if (!ParseNumber(value, options.replaySpeed) || options.replaySpeed < 1 || options.replaySpeed > kMaxReplaySpeed)
        return error = "--replay-speed needs a whole number from 1 to " + std::to_string(kMaxReplaySpeed), false;
      options.replaySpeedGiven = true;
    } else if (arg == "--record") {
      options.recordPath = value;
    } else if (arg == "--sound") {
      if (value != "on" && value != "off") return error = "--sound needs on or off", false;
      options.sound = value == "on";
    } else if (arg == "--sound-log") {
      options.soundLogPath = value;
    } else if (arg == "--today") {
      CalendarDay day;
      if (value == "none")
        options.noToday = true;
      else if (!ParseDailyDate(value, day.year, day.month, day.day))
        return error = "--today needs a date YYYY-MM-DD of the years 2000 to 2099, or none", false;
      else
        options.today = day;
    } else if (arg == "--level") {
      // Every name the game saves is in capitals (the name field's filter),
      // so a name typed in small letters means the same file.
      options.level = ToUpper(value);
    } else if (arg == "--link-level") {
      options.linkLevel = value;
    } else if (arg == "--link-name") {
      if (!IsSafeFileName(value))
        return error = "--link-name needs a name of up to 8 capitals, digits and ( ) - !", false;
      options.linkName = value;
    }
  }
  if (options.level && options.linkLevel) return error = "--level and --link-level cannot be used together", false;
  if (!options.linkName.empty() && !options.linkLevel) return error = "--link-name needs --link-level", false;
  if (options.replaySpeedGiven && options.replayPath.empty()) return error = "--replay-speed needs --replay", false;
  // A replay plays a run that is recorded already, and records nothing.
  if (!options.replayPath.empty() && !options.recordPath.empty())
    return error = "--record cannot be used with --replay: the replay file is the run's record", false;
  return true;
}

// A replay shown: its run at the real pace (or replaySpeed times faster),
// then the level's table as it stands and "Ok", which ends the program. watch
// runs at every tick of the run.
void WatchReplay(Game& game, const Replay& replay, int replaySpeed, const std::function<void()>& watch) {
  game.screen.delayDivisor = replaySpeed;
  const ReplayOutcome outcome = PlayReplay(game, replay, watch);
  game.screen.delayDivisor = 1;
  if (outcome.overran) {
    game.screen.platform.ConsoleLine("morvantile: the replay does not play as recorded: " + outcome.problem);
    throw ProgramExit{2};
  }
  if (!outcome.Matches(replay))
    game.screen.platform.ConsoleLine("morvantile: the replay gives another result than it records" +
                                     (outcome.problem.empty() ? "" : ": " + outcome.problem));
  ShowScores(game, replay.fileName, replay.fingerprint, outcome.score);
}

// Today's level: of the date given, else of today's. A script run's every
// run must show the same, so it has one only for a date it is given; a
// replay shown has none. Null when there is none.
std::unique_ptr<TodaysLevel> MakeTodaysLevel(const Options& options) {
#ifdef __EMSCRIPTEN__
  const Making making = Making::kBetweenFrames;
#else
  const Making making = options.scriptPath.empty() ? Making::kOnThread : Making::kWhenNeeded;
#endif
  const std::optional<CalendarDay>& given = options.today;
  if (options.noToday || !options.replayPath.empty() || (!given && making == Making::kWhenNeeded)) return nullptr;
  CalendarDay day = given.value_or(UtcToday());
  if (!ValidDailyDate(day.year, day.month, day.day)) return nullptr;
  return std::make_unique<TodaysLevel>(day, making);
}

}  // namespace

int RunProgram(const std::vector<std::string>& args, const Backend& backend, const GameStarted& started) {
  Options options;
  std::string error;
  if (!ParseOptions(args, options, error)) {
    PrintLine(stderr, "morvantile: " + error);
    return 2;
  }
  if (options.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (options.version) {
    PrintLine(stdout, std::string("morvantile ") + kVersion);
    return 0;
  }
  if (WantsHelp(options.commandLine)) {
    PrintLine(stdout, std::string(kProductLine) + "\n" + kAuthorLine);
    return 0;
  }

  Replay replay;
  if (!options.replayPath.empty() && !ReadReplay(options.replayPath, replay, error)) {
    PrintLine(stderr, "morvantile: replay " + ShownPath(options.replayPath) + ": " + error);
    return 2;
  }

  // The browser page's first picture does not wait for its stored files
  // when the start needs none of them (no level, shared level or replay to
  // show): the folder is made ready (the bundled levels written) once the
  // picture is up, before any key is read.
  const bool folderLater = backend.awaitStoredFiles && options.dataDir.empty() && !options.level &&
                           !options.linkLevel && options.replayPath.empty();
  if (backend.awaitStoredFiles && !folderLater) backend.awaitStoredFiles();
  // Before any window opens: a data folder that cannot be used ends here.
  std::optional<std::string> preparedDir =
      folderLater ? backend.dataFolder : PrepareDataDir(options.dataDir, backend.dataFolder);
  if (!preparedDir) return 2;
  const std::string& dataDir = *preparedDir;
  Display display;
  std::unique_ptr<AppendFile> textLog;  // outlives the screen that writes to it
  bool textLogFailed = false;           // a line of it could not be written
  // Both outlive the platform, whose lost connection reaches them.
  Game* running = nullptr;         // the game, while it runs
  EditorState* builder = nullptr;  // the World Builder's state beside it
  std::unique_ptr<Platform> platform;
  // Made before the window, whose first picture starts its thread; and
  // after the platform, which its thread wakes until it is stopped.
  std::unique_ptr<TodaysLevel> today = MakeTodaysLevel(options);
  struct InUse {
    explicit InUse(TodaysLevel* level) { SetCurrentTodaysLevel(level); }
    ~InUse() { SetCurrentTodaysLevel(nullptr); }
  } todayInUse(today.get());
  // The browser version leaves the scripted backend out: a page has no key
  // scripts, and its size budget no room for them.
#ifndef __EMSCRIPTEN__
  HeadlessPlatform* headless = nullptr;
  if (!options.scriptPath.empty()) {
    std::string text;
    Script script;
    ReadResult read = ReadFile(options.scriptPath, kMaxScriptSize, text);
    if (read != ReadResult::kRead) {
      PrintLine(stderr,
                "morvantile: script " + ShownPath(options.scriptPath) + " " + ReadProblem(read, kMaxScriptSize));
      return 2;
    }
    if (!ParseScript(text, script, error)) {
      PrintLine(stderr, "morvantile: " + ShownPath(options.scriptPath) + ": " + error);
      return 2;
    }
    auto scripted = std::make_unique<HeadlessPlatform>(display, std::move(script), dataDir);
    headless = scripted.get();
    platform = std::move(scripted);
  } else
#endif
  {
    WindowOptions window;
    window.dataDir = dataDir;
    // The rescue of a closed window, for a connection that broke.
    window.connectionLost = [&running, &builder]() {
      if (!running) return kStatusConnectionLost;
      Rescue rescue = RescueUnsavedWork(*running, *builder, "the connection to the window system was lost");
      if (!rescue.line.empty()) PrintLine(stdout, rescue.line);
      return rescue.failed ? kStatusRescueFailed : kStatusConnectionLost;
    };
    window.settingsPath = backend.settingsPath;
    // Making today's level must not hold up the first picture, nor must the
    // data folder when it can wait.
    window.firstPicture = [&] {
      if (today) today->Start([to = platform.get()] { to->Wake(); });
      if (!folderLater) return;
      PrepareDataDir(options.dataDir, backend.dataFolder);
      if (running) ReadProgress(*running);
    };
    std::string problem;
    window.kept = window.settings = LoadWindowSettings(window.settingsPath, problem);
    if (!problem.empty()) PrintLine(stderr, "morvantile: " + problem);
    if (options.scale) {
      // For this run only: the window opens windowed at that scale, which is
      // not kept.
      window.settings = WindowSettings{};
      window.settings.scale = *options.scale;
    }
    // For this run only too; F11 then switches as usual, and what it
    // chose is kept.
    if (options.sharp) window.settings.sharp = *options.sharp;
    // The same for the sound; Q then switches it, and that is kept.
    if (options.sound) window.settings.sound = *options.sound;
    platform = backend.openWindow ? backend.openWindow(display, window) : nullptr;
    if (!platform) {
      PrintLine(stderr, "morvantile: no window can be opened; --script FILE runs the game without one");
      return 2;
    }
  }

  Screen screen(display, *platform);
  if (options.sound) platform->SetSoundOn(*options.sound);
  screen.sounds.logging = !options.soundLogPath.empty();
  if (!options.textLogPath.empty()) {
    textLog = OpenForAppending(options.textLogPath);
    if (!textLog) {
      PrintLine(stderr, "morvantile: cannot write " + ShownPath(options.textLogPath));
      return 2;
    }
    screen.textLog = [&textLog, &textLogFailed](const std::string& line) {
      if (!textLog->Write(line)) textLogFailed = true;
    };
  }

  Game game(screen);
  game.dataDir = dataDir;
  // The World Builder's own state, beside the game and handed to the
  // builder by the menu.
  EditorState editor;
  running = &game;
  builder = &editor;
  game.recordPath = options.recordPath;
  SolverHints hints;
  game.hints = &hints;
  // A replay's run watches the viewer's keys: Esc ends the program, F
  // switches fast play (the run's pace, not its ticks), the others are
  // thrown away. A script's keys are kept for after the run.
  auto watch = [&] {
#ifndef __EMSCRIPTEN__
    if (headless) return headless->PollWithoutScript();
#endif
    for (std::string key = platform->PollKey(); !key.empty(); key = platform->PollKey())
      if (IsKey(key, key::kEsc))
        throw ProgramExit{0};
      else if (key == "F" || key == "f")
        game.fastPlay = !game.fastPlay;
  };
  int status = 0;
  try {
    SetUpProgram(game, WantsEditor(options.commandLine), options.seed);
    std::string message;
    if (options.level && !LoadStartLevel(game, *options.level, message))
      PrintLine(stderr, "morvantile: " + ShownPath(*options.level) + ": " + message);
    // The level as started (or as --level loaded it) is the unmodified one;
    // a linked level is not: it came from no file of the data folder.
    ForgetEditHistory(game, editor);
    if (options.linkLevel && !LoadLinkedLevel(game, *options.linkLevel, options.linkName, message))
      PrintLine(stderr, "morvantile: the shared level: " + message);
    if (started) started(game, editor);
    if (options.replayPath.empty())
      MainMenu(game, editor);
    else
      WatchReplay(game, replay, options.replaySpeed, watch);
  } catch (const ProgramExit& exit) {
    status = exit.status;
    if (exit.closed) {
      Rescue rescue = RescueUnsavedWork(game, editor, "the window closed");
      if (!rescue.line.empty()) platform->ConsoleLine(rescue.line);
      if (rescue.failed) status = kStatusRescueFailed;
    }
  }
  // Outputs that could not be written make a run that ended well end with
  // status 2: the run itself was played (and scored) all the same.
  if (game.recordFailed && status == 0) status = 2;
#ifndef __EMSCRIPTEN__
  if (headless && headless->OutputFailed() && status == 0) status = 2;
#endif
  if (textLogFailed) {
    PrintLine(stderr, "morvantile: cannot write " + ShownPath(options.textLogPath));
    if (status == 0) status = 2;
  }
  if (!options.soundLogPath.empty() && !WriteOutput(options.soundLogPath, screen.sounds.log)) {
    PrintLine(stderr, "morvantile: cannot write " + ShownPath(options.soundLogPath));
    if (status == 0) status = 2;
  }
  std::string png = options.shotPath.empty() ? "" : ScreenPng(display);
  if (!options.shotPath.empty() && (png.empty() || !WriteOutput(options.shotPath, png))) {
    PrintLine(stderr, "morvantile: cannot write " + ShownPath(options.shotPath));
    if (status == 0) status = 2;
  }
  running = nullptr;
  builder = nullptr;
  return status;
}

}  // namespace morv
