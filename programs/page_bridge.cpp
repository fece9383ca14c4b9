#include "programs/page_bridge.h"

#include <emscripten.h>

#include <string>
#include <vector>

#include "base/files.h"
#include "editor/level_in_memory.h"
#include "platform/web/web_platform.h"
#include "platform/web/web_storage.h"
#include "play/best_replays.h"
#include "play/high_scores.h"
#include "shell/level_list.h"
#include "shell/todays_level.h"
#include "state/game.h"
#include "world/bundled_levels.h"
#include "world/data_dir.h"
#include "world/text_level.h"
#include "world/world_file.h"

namespace morv {

namespace {

Game* watched = nullptr;
const EditorState* watchedEditor = nullptr;

// What the page was last told of the level in memory.
struct LevelReport {
  std::string fileName, title;
  bool unsaved = false, linked = false;
  // A level is in memory: one loaded or saved, one from a link, or one the
  // designer has changed. Before that there is nothing to share.
  bool loaded = false;
  bool operator==(const LevelReport&) const = default;
};
LevelReport reported;
bool hasReported = false;

// clang-format off
EM_JS(void, morv_level_changed, (const char* name, const char* title, int unsaved, int linked, int loaded,
                                 int editor), {
  if (Module["onLevelChanged"])
    Module["onLevelChanged"]({name: UTF8ToString(name), title: UTF8ToString(title), unsaved: !!unsaved,
                              linked: !!linked, loaded: !!loaded, editor: !!editor});
});
// clang-format on

// clang-format off
EM_JS(void, morv_files_changed, (), {
  if (Module["onFilesChanged"]) Module["onFilesChanged"]();
});
// clang-format on

// Ends the idle sleep of the poll under way as soon as the browser has had
// its turn (painted, handled its events), so that the game looks again: at
// the next slice of work, or at the work done.
// clang-format off
EM_JS(void, morv_poll_again_soon, (), {
  setTimeout(() => { if (Module.morvWakeUp) Module.morvWakeUp(); }, 0);
});
// clang-format on

// The page's file changes wait in Module.morvRequests, each
// {op, name, to, bytes, done(error)}; the first one is read here.
// clang-format off
EM_JS(int, morv_request_waiting, (), { return Module.morvRequests && Module.morvRequests.length ? 1 : 0; });
EM_JS(int, morv_request_text_size, (), {
  const r = Module.morvRequests[0];
  return lengthBytesUTF8(r.op + "\n" + r.name + "\n" + (r.to || ""));
});
EM_JS(void, morv_request_text, (char* out, int size), {
  const r = Module.morvRequests[0];
  stringToUTF8(r.op + "\n" + r.name + "\n" + (r.to || ""), out, size + 1);
});
EM_JS(int, morv_request_bytes_size, (), {
  const r = Module.morvRequests[0];
  return r.bytes ? r.bytes.length : 0;
});
EM_JS(void, morv_request_bytes, (std::uint8_t* out), { HEAPU8.set(Module.morvRequests[0].bytes, out); });
EM_JS(void, morv_request_done, (const char* error), { Module.morvRequests.shift().done(UTF8ToString(error)); });
// clang-format on

std::string Path(const std::string& name, const char* extension) {
  return DataFilePath(watched->dataDir, name, extension);
}

// The table in NAME.HS, when it is the one of this level.
HighScoreTable StoredTable(const std::string& name, const Level& level) {
  std::string bytes;
  if (name.empty() || ReadFile(Path(name, ".HS"), kMaxHighScoreFileSize, bytes) != ReadResult::kRead) return {};
  return DecodeHighScores(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), name, LevelFingerprint(level)).table;
}

// Replaces TO.HS by the table of FROM.HS (a table names its world file, so
// it is written anew under the new name); without one TO keeps no table.
bool MoveTable(const std::string& from, const std::string& to, const Level& level) {
  HighScoreTable table = StoredTable(from, level);
  if (table.empty()) return RemoveFile(Path(to, ".HS"));
  Random random(static_cast<std::uint32_t>(emscripten_get_now()));
  std::vector<std::uint8_t> out = EncodeHighScores(table, to, LevelFingerprint(level), random);
  return !out.empty() &&
         WriteFile(Path(to, ".HS"), std::string_view(reinterpret_cast<const char*>(out.data()), out.size()));
}

// Carries out one file change of the page; "" when done, else why not.
std::string Carry(const std::string& op, const std::string& name, const std::string& to, const std::string& bytes) {
  if (!IsSafeFileName(name) || name.empty() || !IsSafeFileName(to)) return "That name is not one the game accepts.";
  Level level;
  if (op == "write") {
    if (DecodeWorld(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), level) != kLoaded)
      return "The game refuses that file.";
    return WriteFile(Path(name, ".MVT"), bytes) ? "" : SaveWorldMessage(kCannotWrite);
  }
  // A level deleted or renamed takes its table and the replays of its ten
  // best with it.
  // A bundled level that was replaced (an upload or a save under its name)
  // or is missing comes back as it ships; the replacement's table and
  // replays go with it.
  if (op == "restore") {
    for (const BundledLevel& bundled : BundledLevels()) {
      std::string problem;
      if (bundled.name != name || !ParseTextLevel(std::string(bundled.text), level, problem)) continue;
      Random random(static_cast<std::uint32_t>(emscripten_get_now()));
      if (!DropBestReplays(watched->dataDir, name) || !RemoveFile(Path(name, ".HS")))
        return "The browser kept the file.";
      return WriteFile(Path(name, ".MVT"), WorldFileBytes(level, random)) ? "" : SaveWorldMessage(kCannotWrite);
    }
    return "That is no bundled level.";
  }
  if (op == "remove") {
    return DropBestReplays(watched->dataDir, name) && RemoveFile(Path(name, ".HS")) && RemoveFile(Path(name, ".MVT"))
               ? ""
               : "The browser kept the file.";
  }
  if (op == "rename" && !to.empty()) {
    std::string world;
    std::int16_t flags = 0;
    if (ReadFile(Path(name, ".MVT"), world_format::kMaxSize, world) != ReadResult::kRead ||
        LoadWorld(level, flags, Path(name, ".MVT")) != kLoaded)
      return LoadWorldMessage(kNoSuchFile);
    if (!WriteFile(Path(to, ".MVT"), world) || !MoveTable(name, to, level)) return SaveWorldMessage(kCannotWrite);
    MoveBestReplays(watched->dataDir, name, to, LevelFingerprint(level), StoredTable(to, level));
    return RemoveFile(Path(name, ".HS")) && RemoveFile(Path(name, ".MVT")) ? "" : "The browser kept the old file.";
  }
  return "The game does not know that change.";
}

void ServeRequest() {
  std::string text(morv_request_text_size(), '\0');
  morv_request_text(text.data(), static_cast<int>(text.size()));
  std::string bytes(morv_request_bytes_size(), '\0');
  if (!bytes.empty()) morv_request_bytes(reinterpret_cast<std::uint8_t*>(bytes.data()));
  std::size_t first = text.find('\n'), second = text.find('\n', first + 1);
  std::string error =
      Carry(text.substr(0, first), text.substr(first + 1, second - first - 1), text.substr(second + 1), bytes);
  morv_request_done(error.c_str());
}

// Today's level is made a slice at each poll from the second on (the first
// shows the first picture), on the menu and in the level list only: a slice
// can take a while, which a run's pace or the World Builder's keys must not
// wait for. The page's list follows its progress; once made, the level's
// file is written (and the page hears of it as of any file). A poll that
// made a slice wakes itself, as nothing else would end its sleep.
int pollsServed = 0;
int percentTold = -1;
void MakeTodaysLevel() {
  TodaysLevel* today = CurrentTodaysLevel();
  if (!today || today->Done() || ++pollsServed < 2) return;
  if (watched->mode != ProgramMode::kMainMenu && watched->mode != ProgramMode::kLevelList) return;
  today->Advance();
  if (today->Done()) {
    today->Keep(watched->dataDir);
    morv_files_changed();
  } else if (today->Percent() != percentTold) {
    percentTold = today->Percent();
    morv_files_changed();
  }
  morv_poll_again_soon();
}

std::string input;                     // the texts the page hands over
std::string answer;                    // the last text handed to the page
std::vector<std::uint8_t> levelBytes;  // the level in memory, as a world file

}  // namespace

void WatchGame(Game& game, const EditorState& editor) {
  watched = &game;
  watchedEditor = &editor;
}

void ServePage() {
  if (!watched) return;
  const Game& game = *watched;
  Level level = LevelInMemory(game, *watchedEditor);
  const bool unsaved = (game.programFlags & kUnsavedChanges) != 0;
  LevelReport now{game.fileName, level.title, unsaved, game.levelFromLink,
                  !game.fileName.empty() || game.levelFromLink || unsaved};
  if (!hasReported || !(now == reported)) {
    reported = now;
    hasReported = true;
    morv_level_changed(now.fileName.c_str(), now.title.c_str(), now.unsaved, now.linked, now.loaded, game.EditorMode());
  }
  // One change per poll: each may wait for the browser's storage. None
  // before the data folder is ready (a file dropped on the page while it
  // loads waits for it).
  if (DataFolderIsReady() && morv_request_waiting()) ServeRequest();
  MakeTodaysLevel();
}

bool StoreFilesAndTellThePage(const std::string& path, bool removed) {
  bool stored = StoreWebFile(path, removed);
  morv_files_changed();
  return stored;
}

}  // namespace morv

using namespace morv;

// The page's questions, answered at once (the game is waiting at a poll or
// a wait whenever the page runs).
extern "C" {

// Room for the texts of the page's next question.
EMSCRIPTEN_KEEPALIVE char* morv_page_input(int size) {
  input.assign(size, '\0');
  return input.data();
}

// The data folder, where the page finds NAME.MVT and NAME.HS.
EMSCRIPTEN_KEEPALIVE const char* morv_page_data_dir() { return watched ? watched->dataDir.c_str() : ""; }

// The names of the bundled levels in order, a line each.
EMSCRIPTEN_KEEPALIVE const char* morv_page_bundled() {
  answer.clear();
  for (const BundledLevel& bundled : BundledLevels()) answer += bundled.name + "\n";
  return answer.c_str();
}

// The level list as the game's own list (F2) shows it, a line per row in
// the same order: a heading (a pack's, or "Your own levels") as its text
// alone, a level as "NAME<TAB>TITLE<TAB>PAR<TAB>BEST<TAB>MARK<TAB>GOAL<TAB>OWN",
// TITLE "!" and the reader's message for a file the game refuses (or that
// is missing), PAR and BEST empty when there is none, MARK in words, OWN
// "1" for the player's own levels, "today" for today's level, whose TITLE
// is "!" and how far it is while it is being made.
EMSCRIPTEN_KEEPALIVE const char* morv_page_list() {
  answer.clear();
  if (!watched) return answer.c_str();
  for (const ListRow& row : ListLevels(watched->dataDir, watched->progress)) {
    if (row.heading) {
      answer += row.title + "\n";
      continue;
    }
    bool loaded = row.loaded == kLoaded;
    std::string refused = row.today ? row.title : LoadWorldMessage(row.loaded);
    answer +=
        row.name + "\t" + (loaded ? row.title : "!" + refused) + "\t" + (row.par >= 0 ? std::to_string(row.par) : "") +
        "\t" + (row.progress.best >= 0 ? std::to_string(row.progress.best) : "") + "\t" +
        (loaded ? MarkInWords(row) : "") + "\t" + (row.packLevel && row.par >= 0 ? row.packLevel->goal : "") + "\t" +
        (row.today       ? "today"
         : row.packLevel ? "0"
                         : "1") +
        "\n";
  }
  return answer.c_str();
}

// What the world file at path holds: "TITLE<TAB>BEST" (BEST the best score
// of NAME.HS, or empty), or "!" and the reader's message for a file the
// game refuses. name "" looks for no table.
EMSCRIPTEN_KEEPALIVE const char* morv_page_describe(const char* path, const char* name) {
  Level level;
  std::int16_t flags = 0;
  LoadResult result = watched ? LoadWorld(level, flags, path) : kNoSuchFile;
  HighScoreTable table = result == kLoaded ? StoredTable(name, level) : HighScoreTable{};
  answer = result != kLoaded ? std::string("!") + LoadWorldMessage(result)
                             : level.title + "\t" + (table.empty() ? "" : std::to_string(table.front().score));
  return answer.c_str();
}

// The level in memory as world file bytes (with a fixed key seed, so the
// same level always gives the same link): its address; the size follows
// from morv_page_level_size.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* morv_page_level() {
  levelBytes = watched ? EncodeWorld(LevelInMemory(*watched, *watchedEditor), 0) : std::vector<std::uint8_t>{};
  return levelBytes.data();
}
EMSCRIPTEN_KEEPALIVE int morv_page_level_size() { return static_cast<int>(levelBytes.size()); }
}
