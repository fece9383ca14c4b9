#include "play/replay.h"

#include <charconv>

#include "base/ascii_case.h"
#include "base/files.h"
#include "base/key_names.h"
#include "play/high_scores.h"
#include "play/run.h"
#include "world/text_level.h"

namespace morv {

namespace {

// The lines that stand before the grid in a text level: its header lines,
// with room for comments. A level section longer than this is refused.
constexpr std::size_t kMaxLevelHeaderLines = 64;
constexpr std::size_t kGridRows = kInteriorBottom - kInteriorTop + 1;
// A tick index has at most this many digits (some thousand years of play).
constexpr std::size_t kMaxTickDigits = 15;
constexpr const char* kWindowArrow = "->";

std::string Hex(std::uint64_t value, int digits) {
  const char* hex = "0123456789abcdef";
  std::string out(digits, '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4) out[i] = hex[value & 15];
  return out;
}

bool ParseHex(const std::string& text, std::size_t digits, std::uint64_t& value) {
  if (text.size() != digits) return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return error == std::errc() && end == text.data() + text.size();
}

template <typename T>
bool ParseDecimal(const std::string& text, T lo, T hi, T& value) {
  if (text.empty() || text.size() > kMaxTickDigits || text[0] == '+' || text[0] == '-') return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= lo && value <= hi;
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while ((at = line.find_first_not_of(' ', at)) != std::string::npos) {
    std::size_t end = line.find(' ', at);
    if (end == std::string::npos) end = line.size();
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// Reads the lines one after another and knows where it is, for messages.
class LineReader {
 public:
  explicit LineReader(const std::string& text) : lines_(SplitLines(text)) {}

  bool AtEnd() const { return next_ >= lines_.size(); }
  std::size_t LineNumber() const { return next_; }  // of the line last taken
  const std::string& Peek() const { return lines_[next_]; }
  const std::string& Take() { return lines_[next_++]; }

  // The value of the next line when it is "name: value"; false otherwise.
  bool Field(const std::string& name, std::string& value) {
    const std::string prefix = name + ": ";
    if (AtEnd()) return false;
    const std::string& line = Peek();
    if (line == name + ":") {
      value.clear();
    } else if (line.compare(0, prefix.size(), prefix) == 0) {
      value = line.substr(prefix.size());
    } else {
      return false;
    }
    ++next_;
    return true;
  }

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};

// Moves the line number of a text level's message by the lines before the
// level section.
std::string ShiftLineNumber(const std::string& message, std::size_t before) {
  std::size_t number = 0;
  const std::string prefix = "line ";
  if (message.compare(0, prefix.size(), prefix) != 0) return message;
  auto [end, error] = std::from_chars(message.data() + prefix.size(), message.data() + message.size(), number);
  if (error != std::errc()) return message;
  return prefix + std::to_string(number + before) + std::string(end, message.data() + message.size());
}

bool IsResultMessage(const std::string& message) { return message == kDoneMessage || message == kDeadMessage; }

// A given-up run's message line holds this word, as a score line without a
// score does.
constexpr const char* kNoMessageWord = "none";

}  // namespace

std::string FormatReplay(const Replay& replay) {
  std::string text = std::string(kReplayVersionLine) + "\n";
  text += "file: " + replay.fileName + "\n";
  text += "fingerprint: " + Hex(replay.fingerprint, 6) + "\n";
  text += "block-clock: " + std::to_string(replay.blockClock) + "\n";
  text += "random: " + Hex(replay.randomState, 16) + "\n";
  text += "level:\n" + FormatTextLevel(replay.level);
  text += "keys:\n";
  for (const ReplayKey& k : replay.keys) {
    text += std::to_string(k.tick) + " " + NameOfKey(k.key);
    if (!k.windowKeys.empty()) {
      text += std::string(" ") + kWindowArrow;
      for (const std::string& w : k.windowKeys) text += " " + NameOfKey(w);
    }
    text += "\n";
  }
  text += "message: " + (replay.message == kGaveUpMessage ? std::string(kNoMessageWord) : replay.message) + "\n";
  text += "time-units: " + std::to_string(replay.timeUnits) + "\n";
  text += "score: " + (replay.score < 0 ? std::string("none") : std::to_string(replay.score)) + "\n";
  return text;
}

bool CanWriteReplay(const Replay& replay) {
  Replay back;
  std::string error;
  return ParseReplay(FormatReplay(replay), back, error) && back == replay;
}

bool ParseReplay(const std::string& text, Replay& replay, std::string& error) {
  if (text.size() > kMaxReplaySize) {
    error = "is larger than " + std::to_string(kMaxReplaySize) + " bytes";
    return false;
  }
  LineReader in(text);
  auto fail = [&](const std::string& problem) {
    error = "line " + std::to_string(in.LineNumber()) + ": " + problem;
    return false;
  };
  auto field = [&](const std::string& name, std::string& value) {
    if (in.Field(name, value)) return true;
    if (in.AtEnd()) return fail("the replay ends before \"" + name + ":\"");
    in.Take();
    return fail("\"" + name + ":\" is needed here");
  };

  Replay out;
  if (in.AtEnd()) return fail("the file is empty");
  const std::string first = in.Take();
  if (first != kReplayVersionLine) {
    if (first.compare(0, 18, "morvantile replay ") == 0)
      return fail("replay version \"" + Printable(first.substr(18)) + "\" is not known; this game reads \"" +
                  kReplayVersionLine + "\"");
    return fail("not a replay: the first line must be \"" + std::string(kReplayVersionLine) + "\"");
  }

  std::string value;
  if (!field("file", out.fileName)) return false;
  if (!IsSafeFileName(out.fileName)) return fail("\"" + Printable(out.fileName) + "\" is no world file name");
  std::uint64_t number = 0;
  if (!field("fingerprint", value)) return false;
  if (!ParseHex(value, 6, number)) return fail("the fingerprint needs 6 hexadecimal digits");
  out.fingerprint = static_cast<std::uint32_t>(number);
  if (!field("block-clock", value)) return false;
  if (!ParseDecimal<std::int16_t>(value, 0, 59, out.blockClock)) return fail("the block clock needs a number 0..59");
  if (!field("random", value)) return false;
  if (!ParseHex(value, 16, out.randomState)) return fail("the random state needs 16 hexadecimal digits");

  if (!field("level", value)) return false;
  if (!value.empty()) return fail("nothing goes after \"level:\"");
  const std::size_t levelStart = in.LineNumber();
  std::string levelText;
  std::size_t headerLines = 0;
  for (;;) {
    if (in.AtEnd()) return fail("the level ends before its grid");
    const std::string& line = in.Take();
    levelText += line + "\n";
    if (line == "grid:") break;
    if (++headerLines > kMaxLevelHeaderLines) return fail("the level has no grid");
  }
  for (std::size_t row = 0; row < kGridRows; ++row) {
    if (in.AtEnd()) return fail("the level's grid has " + std::to_string(row) + " rows, 28 are needed");
    levelText += in.Take() + "\n";
  }
  std::string levelError;
  if (!ParseTextLevel(levelText, out.level, levelError)) {
    error = ShiftLineNumber(levelError, levelStart);
    return false;
  }
  if (!out.level.BallStartSet()) return fail("the level has no ball start");
  if (LevelFingerprint(out.level) != out.fingerprint) return fail("the fingerprint is not the level's");

  if (!field("keys", value)) return false;
  if (!value.empty()) return fail("nothing goes after \"keys:\"");
  std::vector<std::size_t> keyLines;  // each key's line, for the tick check below
  while (!in.AtEnd() && in.Peek().compare(0, 8, "message:") != 0) {
    const std::vector<std::string> words = Words(in.Take());
    keyLines.push_back(in.LineNumber());
    ReplayKey k;
    if (words.size() < 2 || !ParseDecimal<std::int64_t>(words[0], 0, 999'999'999'999'999, k.tick))
      return fail("a key line is a tick and a key");
    if (!out.keys.empty() && k.tick <= out.keys.back().tick)
      return fail("tick " + words[0] + " does not follow tick " + std::to_string(out.keys.back().tick));
    for (std::size_t w = 1; w < words.size(); ++w) {
      if (w == 2) {
        if (words[w] != kWindowArrow) return fail("one key per tick; window keys follow \"->\"");
        if (w + 1 == words.size()) return fail("no window keys follow \"->\"");
        continue;
      }
      std::string key = KeyOfName(words[w]);
      if (key.empty()) return fail("unknown key '" + Printable(words[w]) + "'");
      (w == 1 ? k.key : k.windowKeys.emplace_back()) = key;
    }
    out.keys.push_back(std::move(k));
  }

  if (!field("message", out.message)) return false;
  if (out.message == kNoMessageWord)
    out.message = kGaveUpMessage;
  else if (!IsResultMessage(out.message))
    return fail("the message is \"" + std::string(kDoneMessage) + "\", \"" + kDeadMessage + "\" or none");
  if (!field("time-units", value)) return false;
  if (!ParseDecimal<std::int16_t>(value, 0, kMaxTimeUnits, out.timeUnits))
    return fail("the time units need a number 0.." + std::to_string(kMaxTimeUnits));
  // A key past what the run's time units allow would only be reached after
  // a run far longer than the one recorded, if ever.
  for (std::size_t k = 0; k < out.keys.size(); ++k)
    if (out.keys[k].tick >= KeyTickLimit(out.timeUnits)) {
      error = "line " + std::to_string(keyLines[k]) + ": tick " + std::to_string(out.keys[k].tick) +
              " lies past the run: " + std::to_string(out.timeUnits) + " time units end before tick " +
              std::to_string(KeyTickLimit(out.timeUnits));
      return false;
    }
  if (!field("score", value)) return false;
  if (value != "none" && !ParseDecimal<std::int32_t>(value, 0, kMaxScore, out.score))
    return fail("the score is \"none\" or a number 0.." + std::to_string(kMaxScore));
  if (out.message == kDeadMessage && out.score >= 0) return fail("a run that ends in death has no score");
  if (out.message == kGaveUpMessage && out.score >= 0) return fail("a run given up has no score");
  while (!in.AtEnd())
    if (!in.Take().empty()) return fail("nothing goes after the score");

  replay = std::move(out);
  return true;
}

}  // namespace morv
