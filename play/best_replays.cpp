#include "play/best_replays.h"

#include <algorithm>
#include <charconv>

#include "base/files.h"
#include "base/text_words.h"

namespace morv {

namespace {

constexpr const char* kIndexVersionLine = "morvantile best replays 1";
constexpr const char* kIndexName = "index.txt";
// Numbered replay files: up to 6 digits and ".mvr".
constexpr std::size_t kMaxFileDigits = 6;

struct Index {
  std::string fileName;
  std::uint32_t fingerprint = 0;
  BestReplays entries;
};

bool IsReplayFileName(const std::string& file) {
  const std::size_t dot = file.find('.');
  if (dot == 0 || dot > kMaxFileDigits || file.substr(dot) != ".mvr") return false;
  return std::all_of(file.begin(), file.begin() + static_cast<long>(dot), [](char c) { return c >= '0' && c <= '9'; });
}

template <typename T>
bool ParseNumber(const std::string& text, T& value, int base = 10) {
  if (text.empty() || text[0] == '-' || text[0] == '+') return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return error == std::errc() && end == text.data() + text.size();
}

bool IsPrintableName(const std::string& name) {
  return !name.empty() && name.size() <= high_score_format::kNameSize &&
         std::all_of(name.begin(), name.end(), [](char c) { return c >= 32 && c < 127; });
}

// False for a damaged index.
bool ParseIndex(const std::string& text, Index& index) {
  std::size_t at = 0;
  std::string line;
  if (!NextLine(text, at, line) || line != kIndexVersionLine) return false;
  if (!NextLine(text, at, line) || line.compare(0, 7, "level: ") != 0) return false;
  const std::size_t space = line.rfind(' ');
  index.fileName = line.substr(7, space > 7 ? space - 7 : 0);
  if (space < 7 || !IsSafeFileName(index.fileName) || line.size() - space != 7 ||
      !ParseNumber(line.substr(space + 1), index.fingerprint, 16))
    return false;
  int place = 0;
  while (NextLine(text, at, line)) {
    // PLACE FILE SCORE NAME, the name being the rest of the line.
    std::size_t field = 0;
    const std::string placeText = NextWord(line, field), file = NextWord(line, field),
                      scoreText = NextWord(line, field);
    BestReplay entry;
    int number = 0;
    if (!ParseNumber(placeText, number) || number != ++place || place > high_score_format::kMaxEntries) return false;
    if (file != "-" && !IsReplayFileName(file)) return false;
    entry.file = file == "-" ? "" : file;
    if (!ParseNumber(scoreText, entry.score) || entry.score > kMaxScore) return false;
    const std::size_t at = placeText.size() + file.size() + scoreText.size() + 3;
    if (at > line.size()) return false;
    entry.name = line.substr(at);
    if (!IsPrintableName(entry.name)) return false;
    index.entries.push_back(entry);
  }
  return true;
}

std::string FormatIndex(const Index& index) {
  const char* hex = "0123456789abcdef";
  std::string fingerprint(6, '0');
  for (int i = 5, f = static_cast<int>(index.fingerprint); i >= 0; --i, f >>= 4) fingerprint[i] = hex[f & 15];
  std::string text = std::string(kIndexVersionLine) + "\nlevel: " + index.fileName + " " + fingerprint + "\n";
  for (std::size_t p = 0; p < index.entries.size(); ++p) {
    const BestReplay& e = index.entries[p];
    text += std::to_string(p + 1) + " " + (e.file.empty() ? "-" : e.file) + " " + std::to_string(e.score) + " " +
            e.name + "\n";
  }
  return text;
}

// The index as it stands, of whatever level; false when there is none that
// reads.
bool LoadIndex(const std::string& folder, Index& index) {
  std::string text;
  return !folder.empty() && ReadFile(folder + "/" + kIndexName, kMaxBestReplaysIndexSize, text) == ReadResult::kRead &&
         ParseIndex(text, index);
}

// A new numbered file holding the replay; "" when none could be written.
std::string WriteNewReplay(const std::string& folder, const Replay& replay, const Index& old) {
  if (!CanWriteReplay(replay)) return "";
  const std::string text = FormatReplay(replay);
  for (int n = 1; n < 1000; ++n) {
    const std::string file = std::to_string(n) + ".mvr";
    if (std::any_of(old.entries.begin(), old.entries.end(), [&](const BestReplay& e) { return e.file == file; }))
      continue;
    switch (WriteNewFile(folder + "/" + file, text)) {
      case NewFileResult::kWritten: return file;
      case NewFileResult::kExists: continue;
      case NewFileResult::kFailed: return "";
    }
  }
  return "";
}

}  // namespace

std::string BestReplaysFolder(const std::string& dataDir, const std::string& fileName) {
  return fileName.empty() || !IsSafeFileName(fileName) ? "" : dataDir + "/replays/" + fileName;
}

BestReplays ReadBestReplays(const std::string& dataDir, const std::string& fileName, std::uint32_t fingerprint,
                            const HighScoreTable& table) {
  Index index;
  if (!LoadIndex(BestReplaysFolder(dataDir, fileName), index) || index.fileName != fileName ||
      index.fingerprint != fingerprint)
    return {};
  BestReplays entries;
  for (const BestReplay& e : index.entries)
    if (std::any_of(table.begin(), table.end(),
                    [&](const HighScoreEntry& t) { return t.name == e.name && t.score == e.score; }))
      entries.push_back(e);
  return entries;
}

void KeepBestReplays(const std::string& dataDir, const std::string& fileName, std::uint32_t fingerprint,
                     const HighScoreTable& table, const BestReplays& before, int newPlace, const Replay* replay) {
  const std::string folder = BestReplaysFolder(dataDir, fileName);
  if (folder.empty()) return;
  // What a killed save left here goes first: only the data folder itself is
  // cleared at start.
  RemoveStaleTempFiles(folder);
  Index old;
  const bool hadIndex = LoadIndex(folder, old);

  Index index{fileName, fingerprint, {}};
  std::vector<bool> used(before.size(), false);
  std::string added;
  for (std::size_t p = 1; p <= table.size() && p <= static_cast<std::size_t>(high_score_format::kMaxEntries); ++p) {
    BestReplay entry{table[p - 1].name, table[p - 1].score, ""};
    if (static_cast<int>(p) == newPlace) {
      std::string error;
      if (replay && MakeFolder(folder, error)) added = entry.file = WriteNewReplay(folder, *replay, old);
    } else {
      for (std::size_t b = 0; b < before.size(); ++b)
        if (!used[b] && before[b].name == entry.name && before[b].score == entry.score) {
          used[b] = true;
          entry.file = before[b].file;
          break;
        }
    }
    index.entries.push_back(entry);
  }

  const bool anyReplay =
      std::any_of(index.entries.begin(), index.entries.end(), [](const BestReplay& e) { return !e.file.empty(); });
  const bool written = anyReplay ? WriteFile(folder + "/" + kIndexName, FormatIndex(index))
                                 : !hadIndex || RemoveFile(folder + "/" + kIndexName);
  if (!written) {
    if (!added.empty()) RemoveFile(folder + "/" + added);
    return;
  }
  for (const BestReplay& e : old.entries) {
    const bool kept = std::any_of(index.entries.begin(), index.entries.end(),
                                  [&](const BestReplay& n) { return !n.file.empty() && n.file == e.file; });
    if (!e.file.empty() && !kept) RemoveFile(folder + "/" + e.file);
  }
}

bool DropBestReplays(const std::string& dataDir, const std::string& fileName) {
  const std::string folder = BestReplaysFolder(dataDir, fileName);
  Index index;
  if (!LoadIndex(folder, index)) return true;
  bool gone = true;
  for (const BestReplay& e : index.entries)
    if (!e.file.empty()) gone = RemoveFile(folder + "/" + e.file) && gone;
  return RemoveFile(folder + "/" + kIndexName) && gone;
}

void MoveBestReplays(const std::string& dataDir, const std::string& from, const std::string& to,
                     std::uint32_t fingerprint, const HighScoreTable& table) {
  BestReplays moved = ReadBestReplays(dataDir, from, fingerprint, table);
  DropBestReplays(dataDir, to);
  const std::string fromFolder = BestReplaysFolder(dataDir, from), toFolder = BestReplaysFolder(dataDir, to);
  std::string error;
  const bool made = !toFolder.empty() && MakeFolder(toFolder, error);
  for (BestReplay& e : moved) {
    std::string text;
    if (e.file.empty()) continue;
    if (!made || ReadFile(fromFolder + "/" + e.file, kMaxReplaySize, text) != ReadResult::kRead ||
        !WriteFile(toFolder + "/" + e.file, text))
      e.file.clear();
  }
  KeepBestReplays(dataDir, to, fingerprint, table, moved, 0, nullptr);
  DropBestReplays(dataDir, from);
}

}  // namespace morv
