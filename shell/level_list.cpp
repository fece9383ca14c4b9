/*
 * Builds the rows of the level chooser, draws them and turns keys and clicks into a choice.
 * ListLevels reads each level's file through RowOf, which ties it to its progress and par by a
 * fingerprint of its contents. OpeningRow picks the row to start on, and ShowLevelList runs the
 * loop that redraws and waits. That loop does not change the rows: when today's level has moved on
 * it returns kRefresh, and the caller has to build them again.
 */
#include "shell/level_list.h"

#include <algorithm>
#include <map>

#include "base/files.h"
#include "base/keys.h"
#include "board/render.h"
#include "generator/generator.h"
#include "play/best_replays.h"
#include "play/high_scores.h"
#include "play/replay_run.h"
#include "screen/font_print.h"
#include "screen/panel.h"
#include "shell/todays_level.h"
#include "world/data_dir.h"
#include "world/level_packs.h"
#include "world/text_level.h"

namespace morv {

namespace {

// The pack levels' fingerprints as they shipped, worked out once.
const std::map<std::uint32_t, const BundledLevel*>& ShippedFingerprints() {
  // Built on the first call and kept until the program ends, since parsing every pack level is too
  // much work to repeat for each row.
  static const std::map<std::uint32_t, const BundledLevel*> shipped = [] {
    std::map<std::uint32_t, const BundledLevel*> found;
    for (const LevelPack& pack : LevelPacks())
      for (const BundledLevel* bundled : pack.levels) {
        Level level;
        std::string error;
        // A text that does not parse is left out. emplace keeps the first entry, so of two pack
        // levels with equal fingerprints only the earlier one is found.
        if (ParseTextLevel(std::string(bundled->text), level, error)) found.emplace(LevelFingerprint(level), bundled);
      }
    return found;
  }();
  return shipped;
}

// The row of one file. When the file does not load, title, fingerprint and progress keep their
// defaults and row.loaded holds the reason. A pack level gets its par only while the file still
// matches what shipped under that very name; an edited one stays without.
ListRow RowOf(const std::string& dataDir, const std::string& name, const Progress& progress) {
  ListRow row;
  row.name = name;
  std::int16_t flags = 0;
  row.loaded = LoadWorld(row.level, flags, WorldPath(dataDir, name));
  row.packLevel = PackLevelNamed(name);
  if (row.loaded == kLoaded) {
    row.title = row.level.title;
    row.fingerprint = LevelFingerprint(row.level);
    row.progress = progress.Of(row.fingerprint);
    if (row.packLevel && ParOf(row.fingerprint) >= 0 && ShippedFingerprints().at(row.fingerprint) == row.packLevel)
      row.par = row.packLevel->par;
  }
  return row;
}

// The list's layout: rows of 16 pixels from y 56, 23 of them in view.
constexpr int kRowsTop = 56, kRowHeight = 16, kRowsInView = 23;
constexpr int kListLeft = 12, kListRight = 408;

// The range is tested first, so a click below the last row or a stale index is refused before rows
// is read.
bool Selectable(const std::vector<ListRow>& rows, int at) {
  return at >= 0 && at < static_cast<int>(rows.size()) && !rows[at].heading;
}

// The selectable row nearest to at in the direction step (+1 or -1),
// at itself when it is one; -1 when there is none that way.
int SelectableFrom(const std::vector<ListRow>& rows, int at, int step) {
  // A start outside the list ends the loop at once, so callers may pass at - 1 or at + 1 without
  // checking for the ends.
  for (; at >= 0 && at < static_cast<int>(rows.size()); at += step)
    if (!rows[at].heading) return at;
  return -1;
}

// Pads on the left only and never cuts: "42" in width 5 gets three spaces, while a six-digit
// number stays whole and widens its line.
std::string RightAligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Cuts but does not pad; callers append a column's worth of spaces first, so "AB" plus 8 spaces
// cut to 8 fills the name column.
std::string Fitted(std::string text, std::size_t width) {
  if (text.size() > width) text.resize(width);
  return text;
}

std::string NumberOr(int value, const char* none) { return value >= 0 ? std::to_string(value) : none; }

// The title column: a level's title, or why there is none to show.
std::string TitleOf(const ListRow& row) {
  // For today's level ListLevels writes the progress or the failure into title, so that text is
  // shown even though no file is loaded.
  return row.loaded == kLoaded || row.today ? row.title : LoadWorldMessage(row.loaded);
}

// The keys of the list, as the last line shows them for the highlighted row.
std::string KeyLine(const Game& game, const ListRow& row, bool watchable) {
  std::string line = game.EditorMode() ? "Enter load" : "Enter play";
  if (watchable) line += row.packLevel ? "   W watch the par run" : "   W watch your best run";
  return line + "   Esc back";
}

// Repaints the whole screen from the background up, so nothing of the former highlight needs
// erasing. at must be a valid index of a row that is no heading.
void DrawList(Game& game, const std::vector<ListRow>& rows, int at, int top, bool watchable) {
  Screen& s = game.screen;
  Display& d = s.display;
  d.FillBox(0, 0, 639, 479, 1);
  d.FillBox(8, 6, 631, 26, 0);
  DrawPanel(d, 8, 6, 631, 26, kSunkenFrame);
  FontPrint(s, "Choose a Level", -1, 8, kWhiteNoBox);

  DrawPanel(d, 8, 32, 412, 432, kRaisedPanel);
  d.FillBox(kListLeft, 36, kListRight, 428, 0);
  DrawPanel(d, kListLeft, 36, kListRight, 428, kSunkenFrame);
  FontPrint(s, "   Name     Title                   Par  Best", 16, 38, kWhiteNoBox);
  for (int i = 0; i < kRowsInView && top + i < static_cast<int>(rows.size()); ++i) {
    const ListRow& row = rows[top + i];
    int y = kRowsTop + kRowHeight * i;
    if (row.heading) {
      d.FillBox(kListLeft + 2, y, kListRight - 2, y + 15, 1);
      FontPrint(s, row.title, 24, y, kXorNoBox);
      continue;
    }
    // The columns are 2, 8, 23, 3 and 5 characters with a space between each, 45 in all, and must
    // stay in step with the caption printed above them.
    std::string text = RightAligned(MarkOf(row), 2) + " " + Fitted(row.name + "        ", 8) + " " +
                       Fitted(TitleOf(row) + std::string(23, ' '), 23) + " " + RightAligned(NumberOr(row.par, ""), 3) +
                       " " + RightAligned(NumberOr(row.progress.best, ""), 5);
    // The text's own grey box ends with its last character; this strip carries the highlight
    // across the full width of the list.
    if (top + i == at) {
      d.FillBox(kListLeft + 2, y, kListRight - 2, y + 15, 7);
      FontPrint(s, text, 16, y, kBlackOnGrey);
    } else {
      FontPrint(s, text, 16, y, kWhiteNoBox);
    }
  }

  // The highlighted level: its board, par, best and mark, and its goal.
  DrawPanel(d, 420, 32, 631, 432, kRaisedPanel);
  d.FillBox(444, 42, 607, 157, 0);
  DrawPanel(d, 444, 42, 607, 157, kSunkenFrame);
  const ListRow& row = rows[at];
  if (row.loaded == kLoaded) DrawSmallBoard(d, row.level, 446, 44);
  // 25 characters are 200 pixels, which from x 426 end at 626, just inside the panel's right edge
  // at 631.
  auto detail = [&](int line, const std::string& text) {
    FontPrint(s, Fitted(text, 25), 426, 166 + 16 * line, kBlackOnGrey);
  };
  detail(0, "Name: " + row.name);
  if (row.loaded != kLoaded) {
    detail(1, TitleOf(row));
  } else {
    detail(1, row.title.empty() ? "No title" : row.title);
    detail(2, row.par >= 0    ? "Par: " + std::to_string(row.par)
              : row.packLevel ? "Changed since it shipped"
                              : "Your own level");
    detail(3, "Your best: " + NumberOr(row.progress.best, "none yet"));
    detail(4, MarkInWords(row));
  }
  if (row.packLevel && row.par >= 0) FontPrint(s, "Goal: " + row.packLevel->goal, 12, 440, kWhiteNoBox);
  if (row.today) FontPrint(s, "Made from today's date: the same level everywhere today", 12, 440, kWhiteNoBox);
  FontPrint(s, KeyLine(game, row, watchable), 12, 460, kXorNoBox);
}

// Today's par, when the level with this fingerprint is today's level as it
// was made; else -1.
int TodaysPar(std::uint32_t fingerprint) {
  // There may be no today's level at all, and Result() is null while none has been made; both
  // cases give -1.
  const TodaysLevel* today = CurrentTodaysLevel();
  const GeneratedLevel* made = today ? today->Result() : nullptr;
  return made && LevelFingerprint(made->level) == fingerprint ? made->par : -1;
}

}  // namespace

// Goes by contents, not by file name, so a copy of a pack level under another name has the same
// par. Today's level is asked first, then the shipped ones; -1 means no par is known.
int ParOf(std::uint32_t fingerprint) {
  if (int par = TodaysPar(fingerprint); par >= 0) return par;
  auto found = ShippedFingerprints().find(fingerprint);
  return found == ShippedFingerprints().end() ? -1 : found->second->par;
}

const BundledLevel* PackLevelNamed(const std::string& name) {
  for (const LevelPack& pack : LevelPacks())
    for (const BundledLevel* bundled : pack.levels)
      if (bundled->name == name) return bundled;
  return nullptr;
}

// The level after the last of a pack is nullptr, not the first of the next pack. A name found in
// no pack gives the first level of the first pack.
const BundledLevel* NextPackLevel(const std::string& name) {
  for (const LevelPack& pack : LevelPacks()) {
    const std::vector<const BundledLevel*>& levels = pack.levels;
    for (std::size_t i = 0; i < levels.size(); ++i)
      if (levels[i]->name == name) return i + 1 < levels.size() ? levels[i + 1] : nullptr;
  }
  return LevelPacks().empty() ? nullptr : LevelPacks().front().levels.front();
}

// Today's level comes first, then the packs in their order, then the player's own files by name.
// The names already shown are gathered in listed, so that their files do not turn up again among
// the player's own.
std::vector<ListRow> ListLevels(const std::string& dataDir, const Progress& progress) {
  std::vector<ListRow> rows;
  std::vector<std::string> listed;
  auto heading = [&rows](const std::string& title) {
    ListRow row;
    row.heading = true;
    row.title = title;
    rows.push_back(row);
  };
  if (TodaysLevel* today = CurrentTodaysLevel()) {
    heading("Today's level");
    // Both calls come before RowOf, which reads the file as it stands in dataDir at that moment.
    today->Need();
    today->Keep(dataDir);
    ListRow row = RowOf(dataDir, today->Name(), progress);
    row.today = true;
    if (!today->Done()) {
      // Only a level still being made gets a making value; ShowLevelList compares it with the
      // current percentage to know when these rows are out of date.
      row.making = today->Percent();
      row.title = "Being made: " + std::to_string(row.making) + " %";
    } else if (!today->Result()) {
      row.title = "None could be made today";
    } else if (row.loaded == kLoaded) {
      // RowOf gives a par to pack levels only, so today's is filled in here; it is -1 if the file
      // no longer matches the level made.
      row.par = TodaysPar(row.fingerprint);
    } else {
      row.title = LoadWorldMessage(row.loaded);
    }
    rows.push_back(row);
    listed.push_back(today->Name());
  }
  for (const LevelPack& pack : LevelPacks()) {
    heading(pack.heading);
    for (const BundledLevel* bundled : pack.levels) {
      rows.push_back(RowOf(dataDir, bundled->name, progress));
      listed.push_back(bundled->name);
    }
  }
  std::vector<std::string> own;
  for (const std::string& file : FilesEndingIn(dataDir, ".MVT")) {
    std::string name = file.substr(0, file.size() - 4);
    // The hidden .MVT of an empty name is no level of the list.
    if (!name.empty() && IsSafeFileName(name) && std::find(listed.begin(), listed.end(), name) == listed.end())
      own.push_back(name);
  }
  // Sorted by character code, so the order does not depend on how the folder lists its files.
  std::sort(own.begin(), own.end());
  if (!own.empty()) {
    heading("Your own levels");
    for (const std::string& name : own) rows.push_back(RowOf(dataDir, name, progress));
  }
  return rows;
}

// The search for an unsolved level starts after the one played last and wraps round: with 10 rows
// and the last at 4 it tries 5 to 9, then 0 to 4. With everything solved it stays on the last one,
// or else takes the first selectable row. An empty list gives 0, which ShowLevelList checks again.
int OpeningRow(const std::vector<ListRow>& rows, const Progress& progress) {
  int n = static_cast<int>(rows.size());
  int last = -1;
  if (progress.hasLast)
    for (int i = 0; i < n && last < 0; ++i)
      if (!rows[i].heading && rows[i].loaded == kLoaded && rows[i].fingerprint == progress.last) last = i;
  for (int step = 1; step <= n; ++step) {
    int i = ((last < 0 ? -1 : last) + step) % n;
    if (!rows[i].heading && !rows[i].progress.solved) return i;
  }
  return last >= 0 ? last : std::max(SelectableFrom(rows, 0, 1), 0);
}

// Solved at par outranks solved. The longest mark, "*h", just fills the two characters DrawList
// sets aside.
std::string MarkOf(const ListRow& row) {
  std::string mark = row.progress.solvedAtPar ? "*" : row.progress.solved ? "+" : "";
  return row.progress.hinted ? mark + "h" : mark;
}

std::string MarkInWords(const ListRow& row) {
  const LevelProgress& p = row.progress;
  std::string words = p.solvedAtPar ? "Solved at par" : p.solved ? "Solved" : "Not solved yet";
  if (p.hinted) words += ", hinted";
  return words;
}

void DrawSmallBoard(Display& display, const Level& level, int x, int y) {
  // One full-size board is kept between calls rather than made for each redraw, so two calls must
  // not overlap.
  static Display board;
  RenderLevel(level, board, 1);
  // Each cell of 16 x 16 pixels becomes 4 x 4: every fourth pixel of every
  // fourth row, from the second of each, so a tile's one-pixel edges
  // (drawn on its first and last rows and columns) do not hide its face.
  const std::uint8_t* pixels = board.Pixels();
  Image small{160, 112, std::vector<std::uint8_t>(160 * 112)};
  for (int by = 0; by < 112; ++by) {
    // The board starts below the top 32 rows: by 0 reads row 33 and by 111 reads row 477, and
    // across, bx 159 reads column 637.
    const std::uint8_t* row = pixels + (32 + by * 4 + 1) * kScreenWidth + 1;
    for (int bx = 0; bx < 160; ++bx) small.pixels[by * 160 + bx] = row[bx * 4] & 15;
  }
  display.Place(small, x, y, RasterOp::kCopy);
}

// A pack level answers with its par solution, whatever became of its file. Any other level needs a
// loaded file and a readable high-score table, whose entries are matched to replays by the row's
// fingerprint. The first entry that names a file decides: if that replay cannot be read the result
// is false, and later entries are not tried.
bool BestKnownRun(const Game& game, const ListRow& row, Replay& replay) {
  std::string error;
  if (row.packLevel) return ParseReplay(ParSolution(*row.packLevel), replay, error);
  if (row.loaded != kLoaded) return false;
  std::string bytes;
  if (ReadFile(DataFilePath(game.dataDir, row.name, ".HS"), kMaxHighScoreFileSize, bytes) != ReadResult::kRead)
    return false;
  HighScoreTable table =
      DecodeHighScores(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), row.name, row.fingerprint).table;
  for (const BestReplay& entry : ReadBestReplays(game.dataDir, row.name, row.fingerprint, table))
    if (!entry.file.empty())
      return ReadReplay(BestReplaysFolder(game.dataDir, row.name) + "/" + entry.file, replay, error);
  return false;
}

// at is read and written, so the highlight survives a kRefresh when the caller passes it back. An
// empty choice is returned for Esc and for a list without a selectable row.
ListChoice ShowLevelList(Game& game, const std::vector<ListRow>& rows, int& at) {
  Screen& s = game.screen;
  if (!Selectable(rows, at)) at = SelectableFrom(rows, 0, 1);
  if (at < 0) return {};
  int top = 0;
  int n = static_cast<int>(rows.size());
  for (;;) {
    // Keep the highlight in view, with its heading when there is room.
    if (at < top) top = at > 0 && rows[at - 1].heading ? at - 1 : at;
    // Scrolls just far enough to put the highlight on the bottom line: at 30 gives top 8, showing
    // rows 8 to 30.
    if (at >= top + kRowsInView) top = at - kRowsInView + 1;
    // A pack level always has its par run; the player's own only when its
    // table kept one.
    Replay best;
    // Worked out anew on every pass, which for a level outside the packs means reading its score
    // and replay files after each key.
    bool watchable =
        rows[at].packLevel ? !rows[at].packLevel->compactSolution.empty() : BestKnownRun(game, rows[at], best);
    DrawList(game, rows, at, top, watchable);

    // Today's level being made: the rows are built again as it moves on.
    const TodaysLevel* today = CurrentTodaysLevel();
    auto making = std::find_if(rows.begin(), rows.end(), [](const ListRow& row) { return row.making >= 0; });
    // making is tested first, because today may be null when no row is being made.
    auto movedOn = [&] { return making != rows.end() && (today->Done() || today->Percent() != making->making); };

    std::string key;
    while (key.empty()) {
      if (movedOn()) return {ListChoice::kRefresh, ""};
      key = UpperKey(s.PollKey());
      for (PointerEvent event; key.empty() && s.PollPointer(event);) {
        if (event.kind != PointerEvent::kPress || event.secondary) continue;
        // Division rounds towards zero, so a click up to 15 pixels above the list also gives the
        // top row; the test of event.y against kRowsTop below is what refuses it.
        int hit = top + (event.y - kRowsTop) / kRowHeight;
        if (event.x >= kListLeft && event.x <= kListRight && event.y >= kRowsTop &&
            event.y < kRowsTop + kRowHeight * kRowsInView && Selectable(rows, hit)) {
          at = hit;
          key = "\r";
        }
      }
    }
    int moved = at;
    if (IsExtended(key, key::kUp)) moved = SelectableFrom(rows, at - 1, -1);
    if (IsExtended(key, key::kDown)) moved = SelectableFrom(rows, at + 1, 1);
    // A page is 22 rows, one less than the view. The search then turns back towards the old row,
    // so it skips a heading and at worst stops where it began: from row 10 it starts at 0 and
    // takes the first level below the heading.
    if (IsExtended(key, key::kPgUp)) moved = SelectableFrom(rows, std::max(at - (kRowsInView - 1), 0), 1);
    if (IsExtended(key, key::kPgDn)) moved = SelectableFrom(rows, std::min(at + kRowsInView - 1, n - 1), -1);
    if (IsExtended(key, key::kHome)) moved = SelectableFrom(rows, 0, 1);
    if (IsExtended(key, key::kEnd)) moved = SelectableFrom(rows, n - 1, -1);
    // -1 means no selectable row lies that way, and the highlight stays put.
    if (moved >= 0) at = moved;
    // Today's level has no file to load until it is made.
    if (key == "\r" && !(rows[at].today && rows[at].loaded != kLoaded)) return {ListChoice::kLoad, rows[at].name};
    // The same flag decides whether the last line offers W, so the key works exactly when it is
    // shown.
    if (key == "W" && watchable) return {ListChoice::kWatch, rows[at].name};
    if (IsKey(key, key::kEsc)) return {};
  }
}

}  // namespace morv
