// The progress file: what it accepts and refuses, what happens to a file
// that does not read, and that a write never loses what another copy of
// the game wrote meanwhile. Then the level list's rows as they come from a
// data folder and a progress.
#include <gtest/gtest.h>

#include <filesystem>

#include "play/high_scores.h"
#include "shell/level_list.h"
#include "test_support.h"
#include "world/bundled_levels.h"
#include "world/level_packs.h"
#include "world/progress.h"
#include "world/text_level.h"

namespace morv {
namespace {

namespace fs = std::filesystem;

const std::string kHead = std::string(kProgressVersionLine) + "\n";

TEST(Progress, ReadsWhatItWritesAndRefusesTheRest) {
  // Written exactly as FormatProgress lays it out, with the last level first and then the levels
  // in ascending order of fingerprint, because the text must come back unchanged. It covers a
  // level with nothing to tell (000001), a best score of 0, and a hinted level without a best
  // score.
  const std::string good =
      kHead + "last: 00ff10\n000001 -\n00ff10 24 solved par hinted\nabcdef 0 solved\nfffff0 - hinted\n";
  Progress progress;
  std::string error;
  ASSERT_TRUE(ParseProgress(good, progress, error)) << error;
  EXPECT_EQ(FormatProgress(progress), good);
  EXPECT_EQ(progress.Of(0x00ff10), (LevelProgress{24, true, true, true}));
  // A level the progress has no entry for reads as a default LevelProgress, so callers need not
  // check for it first.
  EXPECT_EQ(progress.Of(0x123456), LevelProgress{});

  // The error is a part of the expected message, searched for within the whole of it.
  struct Case {
    std::string text, error;
  };
  // Words have a fixed order and may not repeat, fingerprints are six lower-case hex digits, and
  // scores take no leading zero and no sign. A missing best score is written "-", though in memory
  // it is -1. The last text passes the size limit by the length of kHead.
  const Case bad[] = {
      {"", "empty"},
      {"morvantile progress 2\n", "line 1"},
      {kHead + "00ff10 24 par solved\n", "line 2"},
      {kHead + "00ff10 24 solved solved\n", "line 2"},
      {kHead + "00ff10 24\n", "line 2: a best score or par without solved"},
      {kHead + "00ff10 - par\n", "line 2"},
      {kHead + "00FF10 - \n", "line 2: not a level line"},
      {kHead + "0ff10 -\n", "line 2: not a level line"},
      {kHead + "00ff10 1000000 solved\n", "line 2"},
      {kHead + "00ff10 024 solved\n", "line 2"},
      {kHead + "00ff10 -1 solved\n", "line 2"},
      {kHead + "00ff10  solved\n", "line 2"},
      {kHead + "000001 -\n000001 -\n", "line 3: the level 000001 twice"},
      {kHead + "000001 -\nlast: 000001\n", "line 3"},
      {kHead + "000001 -\n\n000002 -\n", "line 4"},
      {kHead + std::string(kMaxProgressSize, '\n'), "larger than"},
  };
  for (const Case& c : bad) {
    // The copy starts with levels in it, so a parser that cleared or half filled its output before
    // refusing would be caught.
    Progress kept = progress;
    EXPECT_FALSE(ParseProgress(c.text, kept, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave " << error;
    EXPECT_EQ(kept, progress) << "a refused text leaves the progress as it was";
  }
}

TEST(Progress, DamagedFileIsMovedAsideOnceAndNeverWrittenOver) {
  std::string dir = test::MakeTempDir("data");
  const std::string path = ProgressPath(dir);

  // A missing file is no error: the progress is empty, there is no message, and writing is
  // allowed.
  ProgressFile none = ReadProgressFile(dir);
  EXPECT_TRUE(none.writable && none.message.empty() && none.progress.levels.empty());

  // The first round's aside file is still there in the second round, so the second damaged file
  // must take the name with -2 and leave the first one's text alone.
  for (const char* aside : {"progress.txt.damaged", "progress.txt.damaged-2"}) {
    test::WriteText(path, kHead + "00ff10 24 par\n");
    ProgressFile read = ReadProgressFile(dir);
    EXPECT_TRUE(read.writable);
    EXPECT_TRUE(read.progress.levels.empty());
    EXPECT_EQ(read.message, "progress.txt: line 2: a best score or par without solved; kept as " + std::string(aside) +
                                ", progress begins afresh");
    EXPECT_EQ(test::ReadText(dir + "/" + aside), kHead + "00ff10 24 par\n");
    // The move frees the path, which is why the file still counts as writable: a later write
    // cannot destroy the damaged text.
    EXPECT_FALSE(fs::exists(path));
  }

  // A folder in the file's place cannot be moved aside: it stays, and the
  // game keeps its progress in memory only.
  fs::create_directory(path);
  ProgressFile folder = ReadProgressFile(dir);
  EXPECT_FALSE(folder.writable);
  EXPECT_NE(folder.message.find("left as it is"), std::string::npos);
  std::string message;
  // The write checks the path for itself and fails here too, without replacing the folder.
  EXPECT_FALSE(WriteProgressFile(dir, folder.progress, message));
  EXPECT_TRUE(fs::is_directory(path));
}

// The two copies share level 1 and each has one level of its own. The merge keeps the lower best
// score and each flag that either side has set: 30 solved and 24 solved at par give 24 solved at
// par.
TEST(Progress, WriteTakesInWhatAnotherCopyWroteMeanwhile) {
  std::string dir = test::MakeTempDir("data");
  Progress mine, theirs;
  mine.levels[1] = {30, true, false, false};
  mine.levels[2] = {-1, false, false, true};
  mine.last = 2;
  mine.hasLast = true;
  theirs.levels[1] = {24, true, true, false};
  theirs.levels[3] = {50, true, false, false};
  theirs.last = 3;
  theirs.hasLast = true;
  test::WriteText(ProgressPath(dir), FormatProgress(theirs));
  std::string message;
  ASSERT_TRUE(WriteProgressFile(dir, mine, message));
  EXPECT_TRUE(message.empty());
  Progress stored;
  std::string error;
  ASSERT_TRUE(ParseProgress(test::ReadText(ProgressPath(dir)), stored, error)) << error;
  // The write also brings the merged result back into the caller's progress: mine went in with 30
  // for level 1 and without level 3, yet now equals the stored file.
  EXPECT_EQ(stored, mine);
  EXPECT_EQ(stored.Of(1), (LevelProgress{24, true, true, false}));
  EXPECT_EQ(stored.Of(2), (LevelProgress{-1, false, false, true}));
  EXPECT_EQ(stored.Of(3), (LevelProgress{50, true, false, false}));
  EXPECT_EQ(stored.last, 2u) << "this copy's last level";
}

// Gives the key under which progress is stored for a bundled level as shipped, or 0 if no bundled
// level has that name.
std::uint32_t ShippedFingerprint(const std::string& name) {
  for (const BundledLevel& bundled : BundledLevels())
    if (bundled.name == name) {
      Level level;
      std::string error;
      // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function that
      // returns void.
      EXPECT_TRUE(ParseTextLevel(std::string(bundled.text), level, error));
      return LevelFingerprint(level);
    }
  return 0;
}

void Install(const std::string& dir, const std::string& name, const Level& level) {
  std::vector<std::uint8_t> bytes = EncodeWorld(level, 1);
  // Building the string from both iterators keeps zero bytes, which a C string would end at.
  test::WriteText(dir + "/" + name + ".MVT", std::string(bytes.begin(), bytes.end()));
}

// The rows of a data folder that holds LEVEL1 as shipped, LEVEL2 changed,
// a damaged LEVEL3, no other pack level, and two levels of the player's.
TEST(LevelList, RowsComeFromTheFolderAndTheProgress) {
  std::string dir = test::MakeTempDir("data");
  Level first, changed;
  std::string error;
  ASSERT_TRUE(ParseTextLevel(std::string(BundledLevels()[0].text), first, error));
  ASSERT_TRUE(ParseTextLevel(std::string(BundledLevels()[1].text), changed, error));
  changed.title = "Mine Now";
  // The command stock counts in the fingerprint, so this level no longer matches the shipped
  // LEVEL2.
  changed.commandStock[1] += 1;
  Install(dir, "LEVEL1", first);
  Install(dir, "LEVEL2", changed);
  test::WriteText(dir + "/LEVEL3.MVT", "V201 not a world");
  Install(dir, "ZED", first);
  Install(dir, "ABC", changed);
  // Neither an empty name nor a lower-case one makes a row; the exact row count below would show
  // it if they did.
  test::WriteText(dir + "/.MVT", "");
  test::WriteText(dir + "/lower.MVT", "");

  Progress progress;
  progress.levels[ShippedFingerprint("LEVEL1")] = {24, true, true, true};
  std::vector<ListRow> rows = ListLevels(dir, progress);
  // A heading for each pack and one for the player's own levels.
  const std::size_t packRows = LevelPacks().size() + BundledLevels().size();
  ASSERT_EQ(rows.size(), packRows + 1 + 2);
  EXPECT_TRUE(rows[0].heading);
  EXPECT_EQ(rows[1].name, "LEVEL1");
  EXPECT_EQ(rows[1].par, 24);
  EXPECT_EQ(MarkOf(rows[1]), "*h");
  EXPECT_EQ(MarkInWords(rows[1]), "Solved at par, hinted");
  EXPECT_EQ(rows[2].title, "Mine Now");
  EXPECT_EQ(rows[2].par, -1) << "a changed level has no par";
  EXPECT_NE(rows[3].loaded, kLoaded);
  EXPECT_EQ(rows[4].loaded, kNoSuchFile) << "a missing pack level is listed all the same";
  const ListRow& heading = rows[packRows];
  EXPECT_TRUE(heading.heading);
  EXPECT_EQ(heading.title, "Your own levels");
  // ZED was installed first, but the player's own levels are listed by name.
  EXPECT_EQ(rows[rows.size() - 2].name, "ABC");
  EXPECT_EQ(rows.back().name, "ZED");
  EXPECT_EQ(rows.back().packLevel, nullptr);
  EXPECT_EQ(MarkOf(rows.back()), "*h") << "the same level under another name shares its progress";
  EXPECT_EQ(rows.back().par, -1) << "par belongs to the pack's own name";
}

// Where the list opens: the first unsolved level after the one played
// last, round from the top; the last one played when all are solved.
TEST(LevelList, OpensOnTheFirstUnsolvedAfterTheLastPlayed) {
  auto row = [](std::uint32_t fingerprint, bool solved) {
    ListRow r;
    r.loaded = kLoaded;
    r.fingerprint = fingerprint;
    r.progress.solved = solved;
    return r;
  };
  ListRow heading;
  heading.heading = true;
  // The indices matter below: rows 0 and 4 are headings, and the unsolved levels are row 2
  // (fingerprint 2) and row 5 (fingerprint 4).
  std::vector<ListRow> rows = {heading, row(1, true), row(2, false), row(3, true), heading, row(4, false)};
  struct Case {
    bool hasLast;
    std::uint32_t last;
    int opens;
  };
  // The search starts after the last level played, even if that one is unsolved: last 2 opens on
  // row 5. Last 4 is at the end, so the search goes round past the heading and the solved row 1 to
  // row 2. A fingerprint not in the list, 99, counts as no last level.
  for (const Case& c :
       {Case{false, 0, 2}, Case{true, 1, 2}, Case{true, 2, 5}, Case{true, 3, 5}, Case{true, 4, 2}, Case{true, 99, 2}}) {
    Progress progress;
    progress.hasLast = c.hasLast;
    progress.last = c.last;
    EXPECT_EQ(OpeningRow(rows, progress), c.opens) << c.last;
  }
  rows[2].progress.solved = rows[5].progress.solved = true;
  Progress progress;
  progress.hasLast = true;
  progress.last = 3;
  EXPECT_EQ(OpeningRow(rows, progress), 3);
  // The value 3 stays in last but must be ignored now, so the list opens on row 1, the first row
  // that is no heading.
  progress.hasLast = false;
  EXPECT_EQ(OpeningRow(rows, progress), 1);
}

TEST(LevelList, NextLevelFollowsThePack) {
  // Stops the test before the result for LEVEL1 is dereferenced, as a pack level without a
  // successor gives null.
  ASSERT_GE(BundledLevels().size(), 2u);
  EXPECT_EQ(NextPackLevel("LEVEL1")->name, "LEVEL2");
  // A name that is not in a pack, the empty one included, leads to the first pack level.
  EXPECT_EQ(NextPackLevel("")->name, "LEVEL1");
  EXPECT_EQ(NextPackLevel("MINE")->name, "LEVEL1");
  EXPECT_EQ(NextPackLevel(BundledLevels().back().name), nullptr);
}

}  // namespace
}  // namespace morv
