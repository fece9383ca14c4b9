#include "shell/program.h"

#include <charconv>
#include <fstream>
#include <iostream>
#include <optional>

#include "platform/files.h"
#include "platform/headless/headless_platform.h"
#include "platform/png_file.h"
#include "shell/main_menu.h"
#include "shell/startup.h"
#include "world/data_dir.h"

namespace morv {

namespace {

struct Options {
  std::string commandLine;  // what the game itself reads
  std::string dataDir;
  std::optional<std::uint32_t> seed;
  std::string scriptPath;
  std::string textLogPath;
  std::string shotPath;
  int scale = 2;
};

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
    if (i + 1 >= args.size()) {
      error = arg + " needs a value";
      return false;
    }
    const std::string& value = args[++i];
    if (arg == "--data-dir") {
      options.dataDir = value;
    } else if (arg == "--seed") {
      std::uint32_t seed;
      if (!ParseNumber(value, seed)) return error = "--seed needs a whole number", false;
      options.seed = seed;
    } else if (arg == "--script") {
      options.scriptPath = value;
    } else if (arg == "--text-log") {
      options.textLogPath = value;
    } else if (arg == "--shot") {
      options.shotPath = value;
    } else if (arg == "--scale") {
      if (!ParseNumber(value, options.scale) || options.scale < 1 || options.scale > 16)
        return error = "--scale needs a whole number from 1 to 16", false;
    } else {
      error = "unknown option " + arg;
      return false;
    }
  }
  return true;
}

}  // namespace

int RunProgram(const std::vector<std::string>& args, const WindowFactory& openWindow) {
  Options options;
  std::string error;
  if (!ParseOptions(args, options, error)) {
    std::cerr << "morvantile: " << error << "\n";
    return 2;
  }
  if (WantsHelp(options.commandLine)) {
    std::cout << kProductLine << "\n" << kAuthorLine << "\n";
    return 0;
  }

  Display display;
  std::unique_ptr<Platform> platform;
  if (!options.scriptPath.empty()) {
    std::string text;
    Script script;
    ReadResult read = ReadFile(options.scriptPath, kMaxScriptSize, text);
    if (read != ReadResult::kRead) {
      std::cerr << "morvantile: script " << options.scriptPath << " " << ReadProblem(read, kMaxScriptSize) << "\n";
      return 2;
    }
    if (!ParseScript(text, script, error)) {
      std::cerr << "morvantile: " << options.scriptPath << ": " << error << "\n";
      return 2;
    }
    platform = std::make_unique<HeadlessPlatform>(display, std::move(script));
  } else {
    platform = openWindow ? openWindow(display, options.scale) : nullptr;
    if (!platform) {
      std::cerr << "morvantile: cannot open a window (use --script FILE to run without one)\n";
      return 2;
    }
  }

  std::ofstream textLog;
  Screen screen(display, *platform);
  if (!options.textLogPath.empty()) {
    textLog.open(options.textLogPath, std::ios::app);
    if (!textLog) {
      std::cerr << "morvantile: cannot write " << options.textLogPath << "\n";
      return 2;
    }
    screen.textLog = &textLog;
  }

  Game game(screen);
  game.dataDir = PrepareDataDir(options.dataDir);
  int status = 0;
  try {
    SetUpProgram(game, WantsEditor(options.commandLine), options.seed);
    MainMenu(game);
  } catch (const ProgramExit& exit) {
    status = exit.status;
  }
  if (!options.shotPath.empty() && !WritePng(options.shotPath, display)) {
    std::cerr << "morvantile: cannot write " << options.shotPath << "\n";
    if (status == 0) status = 2;
  }
  return status;
}

}  // namespace morv
