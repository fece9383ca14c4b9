/*
 * Keeps the player's progress, keyed by level fingerprint, in a text file: a version line, an
 * optional "last:" line, then one line for a level. Reading is strict; a file that does not read
 * is moved aside or, failing that, left alone and marked as not writable. Writing first rereads
 * the file and merges it into the caller's progress, so that what was stored there since the last
 * read is not lost.
 */
#include "world/progress.h"

#include <charconv>
#include <vector>

#include "base/files.h"

namespace morv {

namespace {

// Scores the game can give stay far below this (kMaxScore of the tables).
constexpr std::int32_t kMaxProgressScore = 999999;
// The order is part of the format: ParseLevelLine accepts the marks in this order only, and
// FormatProgress writes them in it.
constexpr const char* kMarks[] = {"solved", "par", "hinted"};

// Fills from the last digit backwards and keeps the low 24 bits: 0x1a2b gives 001a2b.
std::string Hex6(std::uint32_t value) {
  const char* digits = "0123456789abcdef";
  std::string text(6, '0');
  for (int i = 5; i >= 0; --i, value >>= 4) text[i] = digits[value & 15];
  return text;
}

// Takes lower case only, as Hex6 writes it, so a fingerprint has a single spelling.
bool ParseHex6(const std::string& text, std::uint32_t& value) {
  if (text.size() != 6) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  // Six checked digits always fit, so the result of from_chars needs no test.
  std::from_chars(text.data(), text.data() + 6, value, 16);
  return true;
}

bool ParseScore(const std::string& text, std::int32_t& value) {
  // FormatProgress writes "-" for a level without a best score, which is held as -1.
  if (text == "-") return value = -1, true;
  if (text.empty() || text.size() > 6 || (text.size() > 1 && text[0] == '0')) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value <= kMaxProgressScore;
}

// Splits at every single space, so a doubled or trailing space yields an empty word, which
// ParseLevelLine refuses wherever it stands.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::size_t start = 0;
  for (;;) {
    std::size_t space = line.find(' ', start);
    words.push_back(line.substr(start, space - start));
    if (space == std::string::npos) return words;
    start = space + 1;
  }
}

// One level line; "" when it reads, else what is wrong.
std::string ParseLevelLine(const std::string& line, std::uint32_t& fingerprint, LevelProgress& entry) {
  std::vector<std::string> words = Words(line);
  if (words.size() < 2 || !ParseHex6(words[0], fingerprint)) return "not a level line";
  if (!ParseScore(words[1], entry.best)) return "the best score is not a number from 0 to 999999 or -";
  std::size_t next = 0;  // the first of kMarks that may still come
  for (std::size_t w = 2; w < words.size(); ++w) {
    // Starting at next enforces the order: after par, next is 2, so a second par or a late solved
    // runs on to 3 and is refused.
    std::size_t mark = next;
    while (mark < 3 && words[w] != kMarks[mark]) ++mark;
    if (mark == 3) return "the marks are solved, par and hinted, in that order, each once";
    (mark == 0 ? entry.solved : mark == 1 ? entry.solvedAtPar : entry.hinted) = true;
    next = mark + 1;
  }
  // hinted may stand alone, since a hint does not need a solved level.
  if ((entry.best >= 0 || entry.solvedAtPar) && !entry.solved) return "a best score or par without solved";
  return "";
}

// Where a damaged file goes: the first free name of progress.txt.damaged,
// progress.txt.damaged-2, ... -9; "" when all are taken.
std::string AsidePath(const std::string& path) {
  for (int n = 1; n <= 9; ++n) {
    std::string aside = path + ".damaged" + (n == 1 ? "" : "-" + std::to_string(n));
    if (!FileExists(aside)) return aside;
  }
  return "";
}

std::string FileOnly(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads the file; true when there is none or it reads. Otherwise moves it
// aside and says so in message; writable turns false when it stays.
bool ReadOrMoveAside(const std::string& path, Progress& progress, bool& writable, std::string& message) {
  std::string bytes, problem;
  ReadResult read = ReadFile(path, kMaxProgressSize, bytes);
  // ParseProgress changes progress only on success, so a damaged file leaves the caller's value as
  // it was.
  if (read == ReadResult::kRead && ParseProgress(bytes, progress, problem)) return true;
  // A file that exists but cannot be opened is not taken for a missing one, or a later write could
  // replace it.
  if (read == ReadResult::kCannotOpen && !FileExists(path)) return true;
  // Still empty when the read itself failed, as ParseProgress names a problem whenever it refuses
  // a text.
  if (problem.empty()) problem = ReadProblem(read, kMaxProgressSize);
  std::string shown = FileOnly(path);
  // A folder, or anything else that is not a file, is never renamed.
  if (read != ReadResult::kFolder && read != ReadResult::kNotAFile) {
    std::string aside = AsidePath(path);
    if (!aside.empty() && MoveFileTo(path, aside)) {
      message = shown + ": " + problem + "; kept as " + FileOnly(aside) + ", progress begins afresh";
      return false;
    }
  }
  // Also reached when all nine names are taken or the move fails. WriteProgressFile then writes
  // nothing.
  writable = false;
  message = shown + ": " + problem + "; left as it is, progress is not kept";
  return false;
}

}  // namespace

LevelProgress Progress::Of(std::uint32_t fingerprint) const {
  // find, unlike operator[], adds no entry for a level that was only asked about.
  auto found = levels.find(fingerprint);
  return found == levels.end() ? LevelProgress{} : found->second;
}

void Progress::Merge(const Progress& other) {
  for (const auto& [fingerprint, theirs] : other.levels) {
    LevelProgress& mine = levels[fingerprint];
    // A lower score is better and -1 means none: 40 replaces -1 or 50, but not 30.
    if (theirs.best >= 0 && (mine.best < 0 || theirs.best < mine.best)) mine.best = theirs.best;
    mine.solved |= theirs.solved;
    mine.solvedAtPar |= theirs.solvedAtPar;
    mine.hinted |= theirs.hinted;
  }
  if (!hasLast && other.hasLast) {
    hasLast = true;
    last = other.last;
  }
}

std::string FormatProgress(const Progress& progress) {
  std::string text = std::string(kProgressVersionLine) + "\n";
  if (progress.hasLast) text += "last: " + Hex6(progress.last) + "\n";
  for (const auto& [fingerprint, entry] : progress.levels) {
    text += Hex6(fingerprint) + " " + (entry.best < 0 ? "-" : std::to_string(entry.best));
    if (entry.solved) text += " solved";
    if (entry.solvedAtPar) text += " par";
    if (entry.hinted) text += " hinted";
    text += "\n";
  }
  return text;
}

bool ParseProgress(const std::string& text, Progress& progress, std::string& error) {
  if (text.size() > kMaxProgressSize)
    return error = "larger than " + std::to_string(kMaxProgressSize) + " bytes", false;
  // Filled apart from progress, which is replaced only when every line has read.
  Progress read;
  std::size_t start = 0;
  int number = 0;
  bool blankSeen = false;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // After a last line without a newline, start is one past the size, which ends the loop.
    start = end + 1;
    ++number;
    // Lines that end in a carriage return and newline read as well.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    if (number == 1) {
      if (line != kProgressVersionLine) return fail("not \"" + std::string(kProgressVersionLine) + "\"");
      continue;
    }
    if (line.empty()) {
      blankSeen = true;
      continue;
    }
    // Empty lines may only close the file, not divide it.
    if (blankSeen) return fail("a line after an empty line");
    if (line.compare(0, 6, "last: ") == 0) {
      if (number != 2 || !ParseHex6(line.substr(6), read.last))
        return fail("\"last:\" needs 6 hexadecimal digits, on line 2");
      read.hasLast = true;
      continue;
    }
    std::uint32_t fingerprint = 0;
    LevelProgress entry;
    std::string why = ParseLevelLine(line, fingerprint, entry);
    if (!why.empty()) return fail(why);
    if (!read.levels.emplace(fingerprint, entry).second) return fail("the level " + Hex6(fingerprint) + " twice");
  }
  // An empty text never enters the loop, so the version line would otherwise go unchecked.
  if (number == 0) return error = "empty", false;
  progress = std::move(read);
  return true;
}

std::string ProgressPath(const std::string& dataDir) { return dataDir + "/" + kProgressFileName; }

ProgressFile ReadProgressFile(const std::string& dataDir) {
  ProgressFile file;
  // The result can be ignored, because writable and message carry what the caller needs.
  ReadOrMoveAside(ProgressPath(dataDir), file.progress, file.writable, file.message);
  return file;
}

bool WriteProgressFile(const std::string& dataDir, Progress& progress, std::string& message) {
  const std::string path = ProgressPath(dataDir);
  Progress stored;
  bool writable = true;
  if (ReadOrMoveAside(path, stored, writable, message)) {
    // This copy's own last level wins; the rest is what both know.
    stored.hasLast = false;
    progress.Merge(stored);
  }
  // After a damaged file was moved aside writable is still true, and a new file is written from
  // progress alone.
  return writable && WriteFile(path, FormatProgress(progress));
}

}  // namespace morv
