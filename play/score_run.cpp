#include "play/score_run.h"

#include <string>
#include <vector>

#include "base/files.h"
#include "play/best_replays.h"
#include "play/high_scores.h"
#include "screen/dialog.h"
#include "screen/font_print.h"
#include "screen/panel.h"
#include "screen/text_entry.h"
#include "state/scores_kept.h"

namespace morv {

namespace {

// The frame of the two small message windows: the score guard and "Error !".
void MessageWindow(Screen& s, const std::string& heading) {
  DrawPanel(s.display, 190, 150, 450, 250, kRaisedPanel);
  s.display.FillBox(195, 155, 445, 175, 0);
  DrawPanel(s.display, 195, 155, 445, 175, kSunkenFrame);
  FontPrint(s, heading, -1, 157, kWhiteNoBox);
}

void OkButton(Screen& s, int x, int y, ButtonLayout layout) { PushButton(s, kOkItems, x, y, layout, 1); }

int RowY(int place) { return 16 * place + 59; }

void DrawRow(Screen& s, const HighScoreEntry& entry, int place) {
  FontPrint(s, entry.name, 155, RowY(place), kWhiteOnGrey);
  std::string number = NumberText(entry.score);
  if (number.size() < 8) number.insert(0, 8 - number.size(), ' ');
  FontPrint(s, number, 420, RowY(place), kWhiteOnGrey);
}

void DrawNoScores(Screen& s) { FontPrint(s, "No high scores.", 155, 75, kBlackOnGrey); }

void DrawTable(Screen& s, const HighScoreTable& table) {
  DrawPanel(s.display, 145, 45, 495, 265, kRaisedPanel);
  s.display.FillBox(150, 50, 490, 70, 0);
  DrawPanel(s.display, 150, 50, 490, 70, kSunkenFrame);
  FontPrint(s, "Top Scorers", -1, 52, kWhiteNoBox);
  for (std::size_t p = 1; p <= table.size() && p <= high_score_format::kMaxEntries; ++p)
    DrawRow(s, table[p - 1], static_cast<int>(p));
  if (table.empty()) DrawNoScores(s);
}

void RedrawName(Screen& s, const std::string& name, int place) {
  int y = RowY(place);
  s.display.FillBox(155, y, 400, y + 16, 7);
  FontPrint(s, name, 155, y, kWhiteOnGrey);
}

// The new entry at place takes the typed name, or gives way: an empty name,
// a name whose earlier score is better or equal, and the earlier entry of a
// player who improved are all removed from the table and the screen.
// Returns the new entry's place in the end (0 when it gave way).
int EnterName(Screen& s, HighScoreTable& table, int place, std::int32_t score) {
  const int newPlace = place;
  std::string name = TextEntry(s, 155, RowY(place), kPlayerNameLength, "", kPlayerNameFilter);
  int earlier = FindName(table, name);
  if (earlier == 0) {
    table[place - 1].name = name;
  } else {
    std::int32_t earlierScore = table[earlier - 1].score;
    if (earlierScore != score) DrawPanel(s.display, 155, 275, 485, 331, kRaisedPanel);
    if (earlierScore > score) {
      table[place - 1].name = name;
      RedrawName(s, name, place);
      table[earlier - 1].name.clear();
      place = earlier;
      FontPrint(s, "Your score has improved.", -1, 285, kBlackOnGrey);
      FontPrint(s, "Your previous score was" + NumberText(earlierScore) + ".", -1, 305, kBlackOnGrey);
    } else if (earlierScore < score) {
      FontPrint(s, "Your previous score was better.", -1, 285, kBlackOnGrey);
      FontPrint(s, "Your current score is" + NumberText(score) + ".", -1, 305, kBlackOnGrey);
    }
  }
  const HighScoreEntry& entry = table[place - 1];
  // The new entry stays unless it is the one removed.
  const int kept = place != newPlace || !entry.name.empty() ? newPlace : 0;
  if (!entry.name.empty()) {
    RedrawName(s, entry.name, place);
  } else {
    s.display.FillBox(146, RowY(place), 494, 264, 7);
    table.erase(table.begin() + (place - 1));
    for (std::size_t p = place; p <= table.size() && p <= high_score_format::kMaxEntries; ++p)
      DrawRow(s, table[p - 1], static_cast<int>(p));
    if (table.empty()) DrawNoScores(s);
  }
  OkButton(s, 320, 242, kRowCentred);
  return kept;
}

// Under a table that the score has no place in: "You scored N." with its
// "Ok" right behind it, or only the "Ok" when there is no score above 0.
void ScoreLine(Screen& s, std::int32_t score) {
  if (score <= 0) return OkButton(s, 320, 242, kRowCentred);
  std::string number = NumberText(score);
  FontPrint(s, "You scored" + number + ".", 170, 245, kBlackOnGrey);
  OkButton(s, 8 * static_cast<int>(number.size()) + 263, 242, kColumnLeft);
}

}  // namespace

namespace {

// The table kept at where for the level with this fingerprint; empty when
// there is none.
HighScoreTable StoredTable(const TablePlace& where, std::uint32_t fingerprint) {
  std::string bytes;
  if (!IsSafeFileName(where.name) ||
      ReadFile(DataFilePath(where.folder, where.name, ".HS"), kMaxHighScoreFileSize, bytes) != ReadResult::kRead)
    return {};
  return DecodeHighScores(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), where.name, fingerprint).table;
}

}  // namespace

void ShowScores(Game& game, const std::string& fileName, std::uint32_t fingerprint, std::int32_t score) {
  // Beside the level's world file, or, when none is kept there, where a
  // shared level's runs keep it (a replay of a run of a link).
  HighScoreTable table = StoredTable({game.dataDir, fileName}, fingerprint);
  if (table.empty()) table = StoredTable(LinkTablePlace(game.dataDir, fingerprint), fingerprint);
  DrawTable(game.screen, table);
  ScoreLine(game.screen, score);
}

std::int32_t RunScore(const Level& before, const Level& after, std::int16_t result) {
  // The penalty: what the commands were worth before the run minus what
  // they are worth now. A command still lying on the board costs nothing.
  return result < 0 ? -1 : result * before.timeCost + CommandValue(before) - CommandValue(after);
}

void ScoreRun(Game& game, std::int16_t result, const Replay* replay) {
  Screen& s = game.screen;
  const Level after = game.level;
  RestoreSnapshot(game.level, game.snapshot);
  std::int32_t score = RunScore(game.level, after, result);

  if (score > kMaxScore) {
    MessageWindow(s, "You scored" + NumberText(score) + " !");
    FontPrint(s, "Your score crossed infinity of", 200, 180, kWhiteOnGrey);
    FontPrint(s, "score tracker. Sorry!", 200, 196, kWhiteOnGrey);
    OkButton(s, 320, 220, kRowCentred);
    score = -1;
  }

  // The file is opened for reading and writing before anything is shown: a
  // file that cannot be opened so, or cannot be created, is never touched.
  // A read that fails after a good open is treated the same way, since the
  // table it holds may well be good. A level shared as a link keeps its
  // table under its fingerprint (state/scores_kept.h), in a folder of its
  // own that is made when its first table is.
  const std::uint32_t fingerprint = LevelFingerprint(game.level);
  const TablePlace where = TablePlaceOf(game, fingerprint);
  game.programFlags &= ~kFileError;
  std::string bytes, error;
  ReadResult opened = ReadResult::kCannotOpen;
  std::string path;
  bool created = false;  // the open made the file: nothing stood there before
  if (IsSafeFileName(where.name) && (where.folder == game.dataDir || MakeFolder(where.folder, error))) {
    path = DataFilePath(where.folder, where.name, ".HS");
    created = !FileExists(path);
    opened = ReadFileForUpdate(path, kMaxHighScoreFileSize, bytes);
  }
  if (opened != ReadResult::kRead && opened != ReadResult::kTooLarge) {
    game.programFlags |= kFileError;
    MessageWindow(s, "Error !");
    FontPrint(s, "Couldn't open High Score file.", 200, 180, kWhiteOnGrey);
    FontPrint(s, score == -1 ? "" : "You scored" + NumberText(score) + ".", 200, 196, kBlackOnGrey);
    OkButton(s, 320, 220, kRowCentred);
    return;
  }

  HighScoreTable table;
  if (opened == ReadResult::kRead)
    table = DecodeHighScores(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), where.name, fingerprint).table;
  // The replays kept with the table, read before anything changes; a table
  // that was dropped (a changed or copied level) drops them too.
  const BestReplays before = ReadBestReplays(where.folder, where.name, fingerprint, table);

  int place = PlaceScore(table, score);
  DrawTable(s, table);
  if (place > 0) {
    // The program may end at the name prompt (the window closed, a script
    // ran out): the table is then left as it was, and a file the open made
    // goes again, so no empty table file stays behind.
    try {
      place = EnterName(s, table, place, score);
    } catch (const ProgramExit&) {
      if (created) RemoveFile(path);
      throw;
    }
  } else {
    ScoreLine(s, score);
  }

  // Write-back: fresh keys every time, the whole file replaced at once. A
  // failed write leaves the old file as it was; the screen says nothing of
  // it, as the table on it is already the new one.
  // The replays follow a table that was written, and only then; table and
  // replays are stored as one group, so that a browser tab writing the same
  // level's table at the same time can merge them with its own.
  const FileChangeGroup group;
  // A shared level's table lives in links/, which the start does not clear
  // of what a killed save left there (it clears the data folder itself).
  if (where.folder != game.dataDir) RemoveStaleTempFiles(where.folder);
  if (table.empty()) {
    if (RemoveFile(path)) KeepBestReplays(where.folder, where.name, fingerprint, table, before, 0, nullptr);
    return;
  }
  std::vector<std::uint8_t> out = EncodeHighScores(table, where.name, fingerprint, game.random);
  if (out.empty() || !WriteFile(path, std::string_view(reinterpret_cast<const char*>(out.data()), out.size()))) {
    game.programFlags |= kFileError;
    return;
  }
  KeepBestReplays(where.folder, where.name, fingerprint, table, before, place, replay);
}

}  // namespace morv
