#include "play/high_scores.h"

#include <algorithm>
#include <cmath>

namespace morv {

using namespace high_score_format;

namespace {

bool Printable(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 32 && c <= 126; });
}

std::uint8_t RandomByte(Random& random) { return static_cast<std::uint8_t>(std::floor(256 * random.Next())); }

// The running key of byte i (from 1) of a field whose base bytes are base.
std::uint8_t RunningKey(std::uint8_t base, std::size_t i) { return static_cast<std::uint8_t>(base + i * kKeyStep); }

std::int32_t ReadInt32(const std::uint8_t* p) {
  std::uint32_t v = p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
  return static_cast<std::int32_t>(v);
}

void WriteInt32(std::uint8_t* p, std::int32_t value) {
  auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

std::int32_t CommandValue(const Level& level) {
  std::int32_t value = 0;
  for (int k = 1; k <= 3; ++k) value += level.commandStock[k] * level.commandCost[k];
  // Rows 2 to 30: the bottom border row is brick wall, so it adds nothing.
  for (int y = kInteriorTop; y <= kGridHeight; ++y)
    for (int x = kInteriorLeft; x <= kInteriorRight; ++x) {
      char c = level.At(x, y);
      if (IsCommand(c)) value += level.commandCost[c + 1];
    }
  return value;
}

std::uint32_t LevelFingerprint(const Level& level) {
  std::uint32_t sum = 0;
  std::uint32_t weight = 1;
  for (int y = kInteriorTop; y <= kInteriorBottom; ++y)
    for (int x = kInteriorLeft; x <= kInteriorRight; ++x) sum += static_cast<unsigned char>(level.At(x, y)) * weight++;
  for (int k = 1; k <= 3; ++k)
    sum += static_cast<std::uint32_t>(level.commandStock[k]) * kStockWeight[k] +
           static_cast<std::uint32_t>(level.commandCost[k]) * kCostWeight[k];
  std::uint32_t direction = (level.horizontalDirection == 1 ? 1 : 0) + (level.verticalDirection == 1 ? 2 : 0);
  sum += static_cast<std::uint32_t>(level.ballStart.x) * kStartColumnWeight +
         static_cast<std::uint32_t>(level.ballStart.y) * kStartRowWeight +
         static_cast<std::uint32_t>(level.fallLimit) * kFallLimitWeight + direction * kDirectionWeight +
         static_cast<std::uint32_t>(level.timeCost);
  return sum & kFingerprintMask;
}

DecodedTable DecodeHighScores(const std::vector<std::uint8_t>& bytes, const std::string& fileName,
                              std::uint32_t fingerprint) {
  // Records past the end of the file read as zero bytes.
  std::array<std::uint8_t, kReadSize> file{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), kReadSize), file.begin());
  auto allZero = [](const std::uint8_t* field) {
    return std::all_of(field, field + kNameSize, [](auto b) { return b == 0; });
  };

  const std::uint8_t* header = file.data();
  DecodedTable decoded;  // kNoTable
  if (allZero(header)) return decoded;
  std::uint8_t keyByte = header[0];
  std::string& storedName = decoded.storedName;
  std::size_t i = 1;  // the running key's count, from 1 at byte 2 of the field
  for (; i < kNameSize; ++i) {
    auto c = static_cast<std::uint8_t>(header[i] ^ RunningKey(keyByte, i));
    if (c == 0) break;
    storedName += static_cast<char>(c);
  }
  // The zero byte at field byte i + 1, then three fingerprint bytes. The
  // game writes only world file names, so a name it could not have written
  // is damage too (and is never shown to anyone).
  if (i + 3 >= kNameSize || !Printable(storedName)) {
    storedName.clear();
    decoded.source = TableSource::kDamaged;
    return decoded;
  }
  for (int b = 0; b < 3; ++b)
    decoded.storedFingerprint |= static_cast<std::uint32_t>(header[i + 1 + b] ^ keyByte) << (8 * b);
  decoded.source = TableSource::kStored;
  if (storedName != fileName)
    decoded.source = TableSource::kOtherLevel;
  else if (decoded.storedFingerprint != fingerprint)
    decoded.source = TableSource::kLevelChanged;
  if (decoded.source != TableSource::kStored) return decoded;

  auto scoreKey = static_cast<std::uint32_t>(ReadInt32(header + kNameSize));
  for (int j = 1; j <= kMaxEntries; ++j) {
    const std::uint8_t* record = file.data() + kRecordSize * j;
    if (allZero(record)) break;
    HighScoreEntry entry;
    for (std::size_t k = kNameSize; k >= 1; --k) {
      auto c = static_cast<std::uint8_t>(record[k - 1] ^ RunningKey(header[k - 1], k));
      if (c == 0) break;
      entry.name += static_cast<char>(c);
    }
    entry.score = static_cast<std::int32_t>(static_cast<std::uint32_t>(ReadInt32(record + kNameSize)) ^ scoreKey);
    std::int32_t floor = decoded.table.empty() ? 0 : decoded.table.back().score;
    if (!Printable(entry.name) || entry.score < floor || entry.score > kMaxScore) {
      decoded.source = TableSource::kDamaged;
      decoded.table.clear();
      return decoded;
    }
    decoded.table.push_back(std::move(entry));
  }
  return decoded;
}

std::vector<std::uint8_t> EncodeHighScores(const HighScoreTable& table, const std::string& fileName,
                                           std::uint32_t fingerprint, Random& random) {
  if (fileName.size() > kMaxFileName || fileName.find('\0') != std::string::npos) return {};
  std::size_t entries = std::min<std::size_t>(table.size(), kMaxEntries);
  for (std::size_t j = 0; j < entries; ++j)
    if (table[j].name.size() > kNameSize || !Printable(table[j].name)) return {};

  std::vector<std::uint8_t> bytes(kRecordSize * (entries + 1), 0);
  std::uint8_t* header = bytes.data();
  std::uint8_t keyByte = RandomByte(random);
  header[0] = keyByte;
  std::size_t i = 1;
  for (; i <= fileName.size() + 1; ++i) {
    auto c = static_cast<std::uint8_t>(i <= fileName.size() ? fileName[i - 1] : 0);
    header[i] = c ^ RunningKey(keyByte, i);
  }
  for (int b = 0; b < 3; ++b) header[i++] = static_cast<std::uint8_t>(fingerprint >> (8 * b)) ^ keyByte;
  for (; i < kNameSize; ++i) header[i] = RandomByte(random);
  auto scoreKey = static_cast<std::int32_t>(std::nearbyint(2147483647.0 * random.Next()));
  WriteInt32(header + kNameSize, scoreKey);

  for (std::size_t j = 0; j < entries; ++j) {
    const std::string& name = table[j].name;
    std::uint8_t* record = bytes.data() + kRecordSize * (j + 1);
    // Byte k holds character 31 - k: the name back to front, ending at byte 30.
    for (std::size_t k = 1; k <= kNameSize; ++k) {
      std::size_t character = kNameSize + 1 - k;
      auto c = static_cast<std::uint8_t>(character <= name.size() ? name[character - 1] : 0);
      record[k - 1] = c ^ RunningKey(header[k - 1], k);
    }
    WriteInt32(record + kNameSize, table[j].score ^ scoreKey);
  }
  return bytes;
}

int PlaceScore(HighScoreTable& table, std::int32_t score) {
  if (score < 0) return 0;
  auto at = std::find_if(table.begin(), table.end(), [&](const HighScoreEntry& e) { return e.score >= score; });
  int place = static_cast<int>(at - table.begin()) + 1;
  if (place > kMaxEntries) return 0;
  table.insert(at, HighScoreEntry{"", score});
  return place;
}

int FindName(const HighScoreTable& table, const std::string& name) {
  if (name.empty()) return 0;
  for (std::size_t p = 0; p < table.size(); ++p)
    if (table[p].name == name) return static_cast<int>(p) + 1;
  return 0;
}

std::string NumberText(std::int32_t number) { return (number < 0 ? "" : " ") + std::to_string(number); }

}  // namespace morv
