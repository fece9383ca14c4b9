// The High Score format and the table rules, on bytes in memory. A second
// encoder written here straight from the format's description checks that
// the module's bytes are the format's bytes, not merely bytes its own reader
// reads back.
#include "play/high_scores.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace morv {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The format written out plainly, byte by byte, with every random value
// given: keyByte, the header's filler bytes and scoreKey.
Bytes FormatBytes(const std::string& fileName, std::uint32_t fingerprint, const HighScoreTable& table,
                  std::uint8_t keyByte, const Bytes& filler, std::uint32_t scoreKey) {
  const int s = 13;
  Bytes header;
  header.push_back(keyByte);
  std::string nameAndZero = fileName + '\0';
  for (std::size_t i = 1; i <= nameAndZero.size(); ++i)
    header.push_back(static_cast<std::uint8_t>(nameAndZero[i - 1] ^ ((keyByte + i * s) % 256)));
  header.push_back((fingerprint & 0xFF) ^ keyByte);
  header.push_back(((fingerprint >> 8) & 0xFF) ^ keyByte);
  header.push_back(((fingerprint >> 16) & 0xFF) ^ keyByte);
  header.insert(header.end(), filler.begin(), filler.end());
  EXPECT_EQ(header.size(), 30u);
  Bytes file = header;
  for (int b = 0; b < 4; ++b) file.push_back((scoreKey >> (8 * b)) & 0xFF);
  for (const HighScoreEntry& e : table) {
    for (int k = 1; k <= 30; ++k) {
      int character = 31 - k;  // 1-based, stored back to front
      int plain = character <= static_cast<int>(e.name.size()) ? static_cast<unsigned char>(e.name[character - 1]) : 0;
      file.push_back(static_cast<std::uint8_t>(plain ^ ((header[k - 1] + k * s) % 256)));
    }
    std::uint32_t stored = static_cast<std::uint32_t>(e.score) ^ scoreKey;
    for (int b = 0; b < 4; ++b) file.push_back((stored >> (8 * b)) & 0xFF);
  }
  return file;
}

const HighScoreTable kSample = {{"A", 0}, {"Ann Lee", 22}, {std::string(30, 'z'), 22}, {" !~", 99'999'999}};

TEST(HighScoreFormat, EncoderWritesTheFormatsBytes) {
  for (std::uint32_t seed : {1u, 7u, 12345u}) {
    for (const std::string fileName : {"", "LEVEL1", "(A)-!789"}) {
      Random random(seed);
      Bytes bytes = EncodeHighScores(kSample, fileName, 0xABCDEF, random);
      // The random values in the order the format draws them.
      Random draws(seed);
      auto keyByte = static_cast<std::uint8_t>(std::floor(256 * draws.Next()));
      Bytes filler;
      while (filler.size() < 30 - 1 - (fileName.size() + 1) - 3)
        filler.push_back(static_cast<std::uint8_t>(std::floor(256 * draws.Next())));
      auto scoreKey = static_cast<std::uint32_t>(std::nearbyint(2147483647.0 * draws.Next()));
      EXPECT_EQ(bytes, FormatBytes(fileName, 0xABCDEF, kSample, keyByte, filler, scoreKey))
          << "seed " << seed << ", file name '" << fileName << "'";
    }
  }
}

TEST(HighScoreFormat, ReaderReadsTheFormatsBytes) {
  Bytes file = FormatBytes("LEVEL3", 0x123456, kSample, 0xFF, Bytes(19, 0xEE), 0x7FFFFFFF);
  DecodedTable decoded = DecodeHighScores(file, "LEVEL3", 0x123456);
  EXPECT_EQ(decoded.source, TableSource::kStored);
  EXPECT_EQ(decoded.table, kSample);
}

TEST(HighScoreFormat, RoundTripKeepsNamesOfEveryLength) {
  HighScoreTable table;
  for (int length = 1; length <= 10; ++length) {
    // Lengths 1 to 9, then 30, with every printable character somewhere.
    int n = length == 10 ? 30 : length;
    std::string name;
    for (int i = 0; i < n; ++i) name += static_cast<char>(32 + (length * 31 + i * 7) % 95);
    table.push_back({name, length * 1000});
  }
  Random random(99);
  Bytes bytes = EncodeHighScores(table, "LEVEL1", 42, random);
  ASSERT_EQ(bytes.size(), 34u * 11);
  EXPECT_EQ(DecodeHighScores(bytes, "LEVEL1", 42).table, table);
  // Two writes of the same table differ in their bytes.
  EXPECT_NE(EncodeHighScores(table, "LEVEL1", 42, random), bytes);
}

TEST(HighScoreFormat, OnlyTenEntriesAreWrittenAndNothingAfterThem) {
  HighScoreTable table;
  for (int i = 0; i < 11; ++i) table.push_back({"P" + std::to_string(i), i});
  Random random(3);
  Bytes bytes = EncodeHighScores(table, "X", 1, random);
  EXPECT_EQ(bytes.size(), 34u * 11);
  table.pop_back();
  EXPECT_EQ(DecodeHighScores(bytes, "X", 1).table, table);
  EXPECT_EQ(EncodeHighScores({}, "X", 1, random).size(), 34u);
}

TEST(HighScoreFormat, RefusesWhatItCannotStore) {
  Random random(1);
  EXPECT_TRUE(EncodeHighScores({}, std::string(26, 'A'), 0, random).empty());
  EXPECT_FALSE(EncodeHighScores({}, std::string(25, 'A'), 0, random).empty());
  EXPECT_TRUE(EncodeHighScores({{std::string(31, 'a'), 1}}, "A", 0, random).empty());
  EXPECT_TRUE(EncodeHighScores({{"tab\there", 1}}, "A", 0, random).empty());
}

// The ways a file's bytes fail to give the level's table, and the ways they
// still do.
TEST(HighScoreFormat, ReaderDecidesWhatATableIsWorth) {
  const HighScoreTable two = {{"Ann", 5}, {"Bo", 9}};
  const Bytes good = FormatBytes("LEVEL1", 0x010203, two, 0x40, Bytes(19, 0x11), 0x1234567);
  auto with = [&](const std::function<void(Bytes&)>& change) {
    Bytes b = good;
    change(b);
    return b;
  };
  auto entryScore = [](Bytes& b, int entry, std::uint32_t stored) {
    for (int i = 0; i < 4; ++i) b[34 * entry + 30 + i] = (stored >> (8 * i)) & 0xFF;
  };
  struct Case {
    const char* what;
    Bytes bytes;
    std::string fileName = "LEVEL1";
    std::uint32_t fingerprint = 0x010203;
    TableSource source;
    HighScoreTable table = {};
  };
  const Case cases[] = {
      {"empty file", {}, "LEVEL1", 0x010203, TableSource::kNoTable},
      {"header all zero", Bytes(34 * 3, 0), "LEVEL1", 0x010203, TableSource::kNoTable},
      {"the level's table", good, "LEVEL1", 0x010203, TableSource::kStored, two},
      {"another level's file", good, "LEVEL2", 0x010203, TableSource::kOtherLevel},
      {"a prefix of the name", good, "LEVEL", 0x010203, TableSource::kOtherLevel},
      {"the level changed", good, "LEVEL1", 0x010204, TableSource::kLevelChanged},
      {"stored file name with a control character", FormatBytes("LEV\x1bL1", 0x010203, two, 0x40, Bytes(19, 0x11), 1),
       "LEVEL1", 0x010203, TableSource::kDamaged},
      {"no byte decodes to zero", with([](Bytes& b) { b[7] ^= 0xFF; }), "LEVEL1", 0x010203, TableSource::kDamaged},
      {"a 25-character name fills the header", FormatBytes(std::string(25, 'N'), 0, {}, 1, {}, 0), std::string(25, 'N'),
       0, TableSource::kStored},
      {"entry with a control character", with([](Bytes& b) { b[34 + 29] ^= 'A' ^ '\n'; }), "LEVEL1", 0x010203,
       TableSource::kDamaged},
      {"scores out of order", with([&](Bytes& b) { entryScore(b, 2, 4 ^ 0x1234567); }), "LEVEL1", 0x010203,
       TableSource::kDamaged},
      {"negative score", with([&](Bytes& b) { entryScore(b, 1, 0xFFFFFFFF ^ 0x1234567); }), "LEVEL1", 0x010203,
       TableSource::kDamaged},
      {"score past the limit", with([&](Bytes& b) { entryScore(b, 2, 100'000'000 ^ 0x1234567); }), "LEVEL1", 0x010203,
       TableSource::kDamaged},
      // A file cut short reads as zero bytes past its end: the second entry
      // record is all zero, so the table ends after the first.
      {"cut after the first entry",
       Bytes(good.begin(), good.begin() + 68),
       "LEVEL1",
       0x010203,
       TableSource::kStored,
       {{"Ann", 5}}},
      {"all-zero record ends the table",
       with([](Bytes& b) {
         std::fill(b.begin() + 68, b.end(), 0);
         Bytes more = b;
         b.insert(b.end(), more.begin() + 34, more.begin() + 68);
       }),
       "LEVEL1",
       0x010203,
       TableSource::kStored,
       {{"Ann", 5}}},
  };
  for (const Case& c : cases) {
    DecodedTable decoded = DecodeHighScores(c.bytes, c.fileName, c.fingerprint);
    EXPECT_EQ(decoded.source, c.source) << c.what;
    EXPECT_EQ(decoded.table, c.table) << c.what;
  }
  // A 25-character name leaves exactly room for the zero and three bytes;
  // one more character and the fingerprint no longer fits.
  Bytes longest = FormatBytes(std::string(25, 'N'), 7, {}, 1, {}, 0);
  longest[26] ^= 1;  // the zero byte after the name no longer decodes to zero
  EXPECT_EQ(DecodeHighScores(longest, std::string(25, 'N'), 7).source, TableSource::kDamaged);
}

TEST(HighScoreFormat, ReaderLooksAtTenEntriesAtMost) {
  HighScoreTable twelve;
  for (int i = 0; i < 12; ++i) twelve.push_back({"P" + std::to_string(i), i});
  Bytes bytes = FormatBytes("A", 9, twelve, 3, Bytes(24, 0), 77);
  HighScoreTable ten(twelve.begin(), twelve.begin() + 10);
  EXPECT_EQ(DecodeHighScores(bytes, "A", 9).table, ten);
}

Level Sample() {
  Level level;
  level.Set(5, 5, 'B');
  level.Set(6, 6, tile::kBridgeCommand);
  level.ballStart = {7, 7};
  level.title = "Sample";
  return level;
}

TEST(HighScoreFormat, FingerprintCoversTheContentsButNotTitleOrInitialSquare) {
  const std::uint32_t base = LevelFingerprint(Sample());
  EXPECT_LE(base, 0xFFFFFFu);
  using Change = std::function<void(Level&)>;
  const std::pair<const char*, Change> kept[] = {
      {"title", [](Level& l) { l.title = "Another"; }},
      {"initial square",
       [](Level& l) {
         l.initialSquare = {3, 4};
       }},
  };
  for (const auto& [what, change] : kept) {
    Level level = Sample();
    change(level);
    EXPECT_EQ(LevelFingerprint(level), base) << what;
  }
  const std::pair<const char*, Change> changed[] = {
      {"a cell", [](Level& l) { l.Set(41, 29, 'W'); }},
      {"two cells swapped", [](Level& l) { l.Set(5, 5, ' '), l.Set(6, 5, 'B'); }},
      {"a command cell", [](Level& l) { l.Set(6, 6, tile::kAntigravity); }},
      {"stock", [](Level& l) { l.commandStock[2] = 99; }},
      {"cost", [](Level& l) { l.commandCost[3] = 11; }},
      {"stock and cost of one kind swapped", [](Level& l) { l.commandStock[1] = 10, l.commandCost[1] = 100; }},
      {"ball start column", [](Level& l) { l.ballStart.x = 8; }},
      {"ball start row", [](Level& l) { l.ballStart.y = 8; }},
      {"fall limit", [](Level& l) { l.fallLimit = 27; }},
      {"horizontal direction", [](Level& l) { l.horizontalDirection = -1; }},
      {"vertical direction", [](Level& l) { l.verticalDirection = -1; }},
      {"time cost", [](Level& l) { l.timeCost = 2; }},
  };
  for (const auto& [what, change] : changed) {
    Level level = Sample();
    change(level);
    EXPECT_NE(LevelFingerprint(level), base) << what;
  }
}

TEST(HighScoreFormat, CommandValueCountsStockAndBoard) {
  Level level = Sample();
  level.commandStock = {0, 1, 2, 3};
  level.commandCost = {0, 5, 7, 11};
  level.Set(2, 2, tile::kAntigravity);
  level.Set(41, 29, tile::kBarricade);
  EXPECT_EQ(CommandValue(level), 1 * 5 + 2 * 7 + 3 * 11 + 11 + 5 + 7);
}

TEST(HighScoreTable, PlaceRules) {
  auto table = [](std::vector<int> scores) {
    HighScoreTable t;
    for (int s : scores) t.push_back({"N" + std::to_string(s), s});
    return t;
  };
  struct Case {
    std::vector<int> scores;
    int score;
    int place;
  };
  const Case cases[] = {
      {{}, 0, 1},
      {{}, -1, 0},
      {{10, 20}, 5, 1},
      {{10, 20}, 20, 2},  // ahead of the equal score
      {{10, 20}, 21, 3},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 11, 0},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10, 10},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0, 1},
  };
  for (const Case& c : cases) {
    HighScoreTable t = table(c.scores);
    EXPECT_EQ(PlaceScore(t, c.score), c.place) << "score " << c.score << " into " << c.scores.size();
    if (c.place == 0) {
      EXPECT_EQ(t, table(c.scores));
      continue;
    }
    ASSERT_EQ(t.size(), c.scores.size() + 1);
    EXPECT_EQ(t[c.place - 1], (HighScoreEntry{"", c.score}));
  }
  HighScoreTable named = {{"Ann", 5}, {"Bo", 9}};
  EXPECT_EQ(FindName(named, "Bo"), 2);
  EXPECT_EQ(FindName(named, "bo"), 0);
  named.push_back({"", 10});
  EXPECT_EQ(FindName(named, ""), 0);
}

TEST(HighScoreTable, NumberText) {
  EXPECT_EQ(NumberText(123), " 123");
  EXPECT_EQ(NumberText(0), " 0");
  EXPECT_EQ(NumberText(-1), "-1");
}

}  // namespace
}  // namespace morv
