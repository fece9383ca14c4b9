// morvantile-level: the level tool. Turns text levels into world files and
// back with the game's own reader and writer, so a file the game would
// refuse is refused here with the game's own message.
// Every command and its options are in PrintUsage below (what --help
// prints), with the exit status.
#include <charconv>
#include <cstdint>
#include <iomanip>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/random.h"
#include "base/version.h"
#include "board/render.h"
#include "generator/generator.h"
#include "play/best_replays.h"
#include "play/high_scores.h"
#include "play/replay_run.h"
#include "shell/unattended_replay.h"
#include "tools/solve_commands.h"
#include "world/level.h"
#include "world/text_level.h"
#include "world/world_file.h"

namespace {

using namespace morv;

constexpr const char* kProgram = "morvantile-level";

struct Arguments {
  std::vector<std::string> files;     // the command's operands
  std::optional<std::uint32_t> seed;  // --seed N
  std::string base;                   // --base URL
};

bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A level from a text level (name ending in ".txt") or else a world file.
// On failure error holds what to print: the game's own message for a world
// file, the line and the problem for a text level.
bool ReadLevel(const std::string& path, Level& level, std::string& error) {
  if (EndsWith(path, ".txt")) {
    std::string text;
    ReadResult read = ReadFile(path, kMaxTextLevelSize, text);
    if (read != ReadResult::kRead) return error = ShownPath(path) + ": " + ReadProblem(read, kMaxTextLevelSize), false;
    if (!ParseTextLevel(text, level, error)) return error = ShownPath(path) + ": " + error, false;
    return true;
  }
  // A folder or a device is no world file: say what it is, not that the
  // file is missing.
  std::string bytes;
  const ReadResult read = ReadFile(path, world_format::kMaxSize, bytes);
  if (read == ReadResult::kFolder || read == ReadResult::kNotAFile)
    return error = ShownPath(path) + ": " + ReadProblem(read, world_format::kMaxSize), false;
  std::int16_t flags = 0;
  LoadResult result = LoadWorld(level, flags, path);
  if (result != kLoaded) return error = ShownPath(path) + ": " + LoadWorldMessage(result), false;
  return true;
}

// The generator for the key seed: fixed by --seed, else different each time.
Random MakeRandom(const Arguments& args) { return Random(args.seed ? *args.seed : std::random_device{}()); }

int Encode(const Arguments& args) {
  const std::string& out = args.files[1];
  std::string error;
  Level level;
  if (!ReadLevel(args.files[0], level, error)) {
    std::cerr << kProgram << ": " << error << "\n";
    return 1;
  }
  Random random = MakeRandom(args);
  if (!WriteOutput(out, WorldFileBytes(level, random))) {
    std::cerr << kProgram << ": " << ShownPath(out) << ": " << SaveWorldMessage(kCannotWrite) << "\n";
    return 1;
  }
  return 0;
}

int Decode(const Arguments& args) {
  Level level;
  std::string error;
  if (!ReadLevel(args.files[0], level, error)) {
    std::cerr << kProgram << ": " << error << "\n";
    return 1;
  }
  std::cout << FormatTextLevel(level);
  return std::cout.good() ? 0 : 1;
}

// The board as a run shows it; the textures come from --seed (1 unless
// given), so the same level always gives the same picture.
int Render(const Arguments& args) {
  Level level;
  std::string error;
  if (!ReadLevel(args.files[0], level, error)) {
    std::cerr << kProgram << ": " << error << "\n";
    return 1;
  }
  if (!RenderLevelPng(level, args.files[1], args.seed ? *args.seed : 1)) {
    std::cerr << kProgram << ": " << ShownPath(args.files[1]) << ": cannot write the picture\n";
    return 1;
  }
  return 0;
}

// The level's table from NAME.HS beside NAME.MVT, as the game would show it
// after a run, or why there is none.
int Scores(const Arguments& args) {
  const std::string& path = args.files[0];
  if (!EndsWith(path, ".MVT")) {
    std::cerr << kProgram << ": scores needs a world file NAME.MVT\n";
    return 2;
  }
  Level level;
  std::string error;
  if (!ReadLevel(path, level, error)) {
    std::cerr << kProgram << ": " << error << "\n";
    return 1;
  }
  std::string stem = path.substr(0, path.size() - 4);
  std::string hsPath = stem + ".HS";
  std::string hsName = hsPath.substr(hsPath.find_last_of('/') + 1);
  std::string fileName = stem.substr(stem.find_last_of('/') + 1);
  std::string text;
  if (!FileExists(hsPath)) {
    std::cout << "No high scores: there is no " << hsName << ".\n";
    return 0;
  }
  ReadResult read = ReadFile(hsPath, kMaxHighScoreFileSize, text);
  if (read == ReadResult::kTooLarge) {
    std::cout << "No high scores: " << hsName << " is damaged.\n";
    return 0;
  }
  if (read != ReadResult::kRead) {
    std::cerr << kProgram << ": " << ShownPath(hsPath) << ": " << ReadProblem(read, kMaxHighScoreFileSize) << "\n";
    return 1;
  }
  DecodedTable decoded =
      DecodeHighScores(std::vector<std::uint8_t>(text.begin(), text.end()), fileName, LevelFingerprint(level));
  switch (decoded.source) {
    case TableSource::kOtherLevel:
      std::cout << "No high scores: " << hsName << " belongs to " << decoded.storedName << ".MVT.\n";
      return 0;
    case TableSource::kLevelChanged:
      std::cout << "No high scores: the level has changed since " << hsName << " was written.\n";
      return 0;
    case TableSource::kDamaged: std::cout << "No high scores: " << hsName << " is damaged.\n"; return 0;
    case TableSource::kNoTable:
    case TableSource::kStored: break;
  }
  if (decoded.table.empty()) std::cout << "No high scores.\n";
  // An entry that kept its run's replay names it, from the data folder.
  const std::string dataDir = path.find('/') == std::string::npos ? "." : path.substr(0, path.find_last_of('/'));
  BestReplays replays = ReadBestReplays(dataDir, fileName, LevelFingerprint(level), decoded.table);
  for (std::size_t p = 0; p < decoded.table.size(); ++p) {
    const HighScoreEntry& e = decoded.table[p];
    std::cout << std::right << std::setw(2) << p + 1 << "  " << std::left << std::setw(30) << e.name << " "
              << std::right << std::setw(8) << e.score;
    for (auto r = replays.begin(); r != replays.end(); ++r)
      if (r->name == e.name && r->score == e.score) {
        if (!r->file.empty()) std::cout << "  replays/" << fileName << "/" << r->file;
        replays.erase(r);
        break;
      }
    std::cout << "\n";
  }
  return 0;
}

std::string ScoreText(std::int32_t score) { return score < 0 ? "none" : std::to_string(score); }

// Plays a replay at full speed without a window and says whether it gives
// the result it records.
int CheckReplay(const Arguments& args) {
  const std::string& path = args.files[0];
  Replay replay;
  std::string error;
  if (!ReadReplay(path, replay, error)) {
    std::cerr << kProgram << ": " << ShownPath(path) << ": " << error << "\n";
    return 1;
  }
  const ReplayOutcome outcome = PlayUnattended(replay);
  // A runaway was stopped before any closing message; its time units are
  // those it played until then.
  std::cout << "title: " << replay.level.title << "\n"
            << "message: "
            << (outcome.overran                     ? "none (a runaway: the ball never stopped)"
                : outcome.message == kGaveUpMessage ? "none (given up)"
                                                    : outcome.message)
            << "\n"
            << "time-units: " << outcome.timeUnits << "\n"
            << "score: " << ScoreText(outcome.score) << "\n";
  if (outcome.Matches(replay)) {
    std::cout << "The replay gives the result it records.\n";
    return 0;
  }
  std::cout << "The replay gives another result: it records \"" << replay.message << "\", " << replay.timeUnits
            << " time units, score " << ScoreText(replay.score) << ".\n";
  if (!outcome.problem.empty()) std::cout << "Its keys do not fit the run: " << outcome.problem << ".\n";
  return 3;
}

// Base64url (the URL-safe alphabet of RFC 4648, without padding), as the
// browser page reads it.
std::string Base64Url(const std::string& bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::size_t left = bytes.size() - i;
    unsigned group = static_cast<unsigned char>(bytes[i]) << 16;
    if (left > 1) group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (left > 2) group |= static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[group >> 18 & 63];
    out += kAlphabet[group >> 12 & 63];
    if (left > 1) out += kAlphabet[group >> 6 & 63];
    if (left > 2) out += kAlphabet[group & 63];
  }
  return out;
}

// The level as a link to the browser page: the world file's own bytes in
// base64url after "#level=", and the file's name after "&name=" when the
// game could have saved it under that name (so a run of it keeps its table
// where the data folder holds the same level).
int Link(const Arguments& args) {
  const std::string& path = args.files[0];
  Level level;
  std::string error;
  if (EndsWith(path, ".txt") || !ReadLevel(path, level, error)) {
    std::cerr << kProgram << ": " << (error.empty() ? "link needs a world file" : error) << "\n";
    return 1;
  }
  std::string bytes;
  if (ReadFile(path, world_format::kMaxSize, bytes) != ReadResult::kRead) {
    std::cerr << kProgram << ": " << ShownPath(path) << ": cannot be read\n";
    return 1;
  }
  std::string name = path.substr(path.find_last_of('/') + 1);
  name = EndsWith(name, ".MVT") ? name.substr(0, name.size() - 4) : "";
  std::cout << args.base << "#level=" << Base64Url(bytes);
  if (!name.empty() && IsSafeFileName(name)) std::cout << "&name=" << name;
  std::cout << "\n";
  return std::cout.good() ? 0 : 1;
}

// The tile table as a designer writing text levels needs it: each tile's
// letter, its code in world files and its name, with what the ball and the
// marker make of it.
int Tiles(const Arguments&) {
  for (const TileRow& row : kTiles) {
    std::cout << '"' << row.letter << "\"  " << std::setw(3) << static_cast<int>(row.cell) << "  " << row.name;
    if (row.free) std::cout << " (free)";
    if (!row.markerEnters) std::cout << " (keeps the marker out)";
    std::cout << "\n";
  }
  return std::cout.good() ? 0 : 1;
}

// Writes a generated level (standard output unless --out names a file) and
// prints its report on standard error; with --out the report goes to
// standard output.
int GenerateMain(const std::vector<std::string>& words) {
  GenerateRecipe recipe;
  std::string out, problem;
  bool seeded = false, daily = false, shaped = false;
  int threads = 1;
  for (std::size_t i = 0; i < words.size() && problem.empty(); ++i) {
    const std::string& w = words[i];
    const bool hasValue = i + 1 < words.size();
    const std::string value = hasValue ? words[++i] : "";
    if (!hasValue && w.starts_with("--")) {
      problem = w + " needs a value";
    } else if (w == "--seed") {
      auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), recipe.seed);
      if (value.empty() || error != std::errc() || end != value.data() + value.size())
        problem = "--seed needs a whole number from 0 to 4294967295";
      seeded = true;
    } else if (w == "--daily") {
      int year = 0, month = 0, day = 0;
      if (!ParseDailyDate(value, year, month, day))
        problem = "--daily needs a date YYYY-MM-DD of the years 2000 to 2099";
      else
        recipe = DailyRecipe(year, month, day), recipe.report = true;
      daily = true;
    } else if (w == "--ideas") {
      shaped = true;
      std::string error;
      if (!ParseIdeas(value, recipe.ideas, error)) problem = "--ideas: " + error;
    } else if (w == "--size") {
      shaped = true;
      if (!ParseLevelSize(value, recipe.size)) problem = "--size needs strip, half or full";
    } else if (w == "--out") {
      if (value.empty()) problem = "--out needs a file, not an empty name";
      out = value;
    } else if (w == "--placements" || w == "--kinds") {
      shaped = true;
      int& count = w == "--placements" ? recipe.minPlacements : recipe.minKinds;
      auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), count);
      if (value.empty() || error != std::errc() || end != value.data() + value.size() || count < 0 ||
          count > (w == "--kinds" ? 3 : 20))
        problem = w == "--kinds" ? "--kinds needs a number from 0 to 3" : "--placements needs a number from 0 to 20";
    } else if (w == "--threads") {
      auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), threads);
      if (value.empty() || error != std::errc() || end != value.data() + value.size() || threads < 1 || threads > 64)
        problem = "--threads needs a number from 1 to 64";
    } else {
      problem = "unknown option or operand: " + w;
    }
  }
  if (problem.empty() && seeded == daily) problem = "generate needs --seed N or --daily YYYY-MM-DD";
  if (problem.empty() && daily && shaped) problem = "--daily has its own ideas and size";
  if (!problem.empty()) {
    std::cerr << kProgram << ": " << problem << "\n";
    return 2;
  }
  recipe.threads = threads;
  recipe.play = PlayUnattended;
  const std::optional<GeneratedLevel> level = Generate(recipe);
  std::ostream& report = out.empty() ? std::cerr : std::cout;
  if (!level) {
    std::cerr << kProgram << ": no level kept within the budget of " << recipe.stateBudget << " states\n";
    return 3;
  }
  if (!WriteOutput(out.empty() ? "-" : out, level->text)) {
    std::cerr << kProgram << ": " << ShownPath(out) << ": cannot be written\n";
    return 1;
  }
  for (const std::string& line : level->report) report << line << "\n";
  report << "ideas: ";
  for (std::size_t i = 0; i < recipe.ideas.size(); ++i) report << (i ? "," : "") << IdeaName(recipe.ideas[i]);
  report << (recipe.ideas.empty() ? "none" : "") << "\n"
         << "candidates: " << level->candidates << "\n"
         << "states: " << level->states << "\n";
  return 0;
}

struct Command {
  const char* name;
  std::size_t fileCount;
  const char* usage;
  int (*run)(const Arguments&);
};

// Each command names its operands; ReadLevel serves any command that takes a
// level in either form (decode also tidies a text level).
const Command kCommands[] = {
    {"encode", 2, "encode LEVEL.txt OUT.MVT [--seed N]   text level -> world file", Encode},
    {"decode", 1, "decode IN.MVT                         world file -> text level on stdout", Decode},
    {"render", 2, "render IN.MVT|IN.txt OUT.png [--seed N]  the board as a picture", Render},
    {"scores", 1, "scores NAME.MVT                       the level's table of best scores", Scores},
    {"replay", 1, "replay FILE                           play a replay, check its result", CheckReplay},
    {"link", 1, "link IN.MVT [--base URL]              the level as a link to the browser page", Link},
    {"tiles", 0, "tiles                                 every tile: letter, world file code, name", Tiles},
};

void PrintUsage(std::ostream& out) {
  out << "usage:\n";
  for (const Command& command : kCommands) out << "  " << kProgram << " " << command.usage << "\n";
  out << "  " << kProgram << " solve LEVEL [--key-gap MS] [--seconds S] [--memory MB] [--threads N]\n"
      << "        [--mouse] [--without antigravity|barricade|bridge] [--replay OUT]   the best score, proven\n"
      << "  " << kProgram << " check LEVEL [--key-gap MS] [--seconds S] [--memory MB] [--threads N]\n"
      << "        a designer's report\n"
      << "  " << kProgram << " generate --seed N [--ideas antigravity,barricade,bridge,soil,valve,block,metal,\n"
      << "        fall-limit,board-commands] [--size strip|half|full] [--out FILE] [--threads N]\n"
      << "        [--placements N] [--kinds N]\n"
      << "  " << kProgram << " generate --daily YYYY-MM-DD [--out FILE] [--threads N]   a new level, its par proven\n"
      << "  " << kProgram << " --help | --version\n"
      << "Exit status: 0 done, 1 a file was refused or could not be written, 2 a bad command line,\n"
      << "3 solve or check found no solution, generate kept no level within its budget, or a replay\n"
      << "gives another result than it records.\n";
}

int Usage() {
  PrintUsage(std::cerr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  morv::FailWritesToClosedPipes();
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--help") {
      PrintUsage(std::cout);
      return 0;
    }
    if (std::string(argv[i]) == "--version") {
      std::cout << kProgram << " " << kVersion << "\n";
      return 0;
    }
  }
  if (argc < 2) return Usage();
  const std::string name = argv[1];
  if (name == "solve" || name == "check")
    return SolveMain(name, std::vector<std::string>(argv + 2, argv + argc), ReadLevel, PlayUnattended);
  if (name == "generate") return GenerateMain(std::vector<std::string>(argv + 2, argv + argc));
  Arguments args;
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--seed") {
      std::uint32_t seed = 0;
      std::string value = i + 1 < argc ? argv[++i] : "";
      auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seed);
      if (value.empty() || error != std::errc() || end != value.data() + value.size()) {
        std::cerr << kProgram << ": --seed needs a whole number from 0 to 4294967295\n";
        return 2;
      }
      args.seed = seed;
    } else if (arg == "--base") {
      if (i + 1 >= argc) return Usage();
      args.base = argv[++i];
    } else {
      args.files.push_back(arg);
    }
  }
  for (const Command& command : kCommands) {
    if (name != command.name) continue;
    if (args.files.size() != command.fileCount) return Usage();
    return command.run(args);
  }
  return Usage();
}
