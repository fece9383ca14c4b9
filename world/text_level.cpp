/*
 * Turns the text form of a level into a Level and back. The reader splits the text into lines,
 * takes header lines until it meets "grid:", then reads a fixed block of rows whose position
 * follows from that line. Both directions share the tile table for letters, while the three start
 * markers are handled here, since one marker tells both the ball's place and the tile under it.
 * The reader builds a separate Level and hands it over only after the last check, so a refused
 * text changes nothing but the error.
 */
#include "world/text_level.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <vector>

#include "base/ascii_case.h"

namespace morv {

namespace {

constexpr int kRows = kInteriorBottom - kInteriorTop + 1;     // 28
constexpr int kColumns = kInteriorRight - kInteriorLeft + 1;  // 40

// Strips blanks and tabs only. The early return matters: a string of nothing else has no last
// character to find.
std::string Trim(const std::string& s) {
  std::size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  std::size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

bool IsBlankOrComment(const std::string& line) {
  std::string t = Trim(line);
  return t.empty() || t[0] == '#';
}

// Whole numbers separated by blanks; exactly `count` of them, each in lo..hi.
bool ParseNumbers(const std::string& text, int count, int lo, int hi, std::vector<int>& out, std::string& problem) {
  out.clear();
  std::size_t pos = 0;
  while (true) {
    pos = text.find_first_not_of(" \t", pos);
    if (pos == std::string::npos) break;
    std::size_t end = text.find_first_of(" \t", pos);
    if (end == std::string::npos) end = text.size();
    int value;
    // from_chars takes a minus sign but no plus, and reports a number too large for int as an
    // error. Comparing p with the end of the word refuses trailing characters: "10x" parses as 10
    // but stops at the x.
    auto [p, ec] = std::from_chars(text.data() + pos, text.data() + end, value);
    if (ec != std::errc() || p != text.data() + end) {
      problem = "\"" + Printable(text.substr(pos, end - pos)) + "\" is not a whole number";
      return false;
    }
    if (value < lo || value > hi) {
      problem = std::to_string(value) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi);
      return false;
    }
    out.push_back(value);
    pos = end;
  }
  // The count is checked last, so a bad word or a value out of range is reported before a wrong
  // number of values.
  if (static_cast<int>(out.size()) != count) {
    problem = "needs " + std::to_string(count) + (count == 1 ? " number" : " numbers");
    return false;
  }
  return true;
}

// The cell a grid character stands for, or false when it is none: a
// tile's letter, or a start marker on the tile under the ball.
bool GridCell(char c, char& cell) {
  // The markers must be handled before the table lookup, which knows no tile for them. When the
  // result is false, cell is not set and must not be read.
  switch (c) {
    case '*': cell = tile::kEmpty; return true;
    case ',': cell = tile::kValveLeft; return true;
    case '.': cell = tile::kValveRight; return true;
    default: break;
  }
  const std::optional<Tile> t = TileOfLetter(c);
  if (t) cell = CellOf(*t);
  return t.has_value();
}

char GridCharacter(const Level& level, int x, int y) {
  char c = level.At(x, y);
  // The ball's cell is written as a marker that keeps the tile under it: "," over a leftward
  // valve, "." over a rightward one, "*" for anything else, which reads back as empty.
  if (level.ballStart == Cell{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)})
    return c == tile::kValveLeft ? ',' : c == tile::kValveRight ? '.' : '*';
  const std::optional<Tile> t = TileOfCell(c);
  // Cell code and letter differ for the command cells: code 0 is written as "1", which keeps
  // control characters out of the text.
  return t ? RowOf(*t).letter : c;
}

}  // namespace

bool ParseTextLevel(const std::string& text, Level& level, std::string& error) {
  std::vector<std::string> lines = SplitLines(text);
  Level out;  // the start-up defaults, empty interior, no ball start
  std::set<std::string> seen;
  // Takes an index from 0 and reports a line from 1. It returns false so that a caller can report
  // and leave in one statement.
  auto fail = [&error](std::size_t index, const std::string& problem) {
    error = "line " + std::to_string(index + 1) + ": " + problem;
    return false;
  };

  std::size_t i = 0;
  for (; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (IsBlankOrComment(line)) continue;
    std::size_t colon = line.find(':');
    if (colon == std::string::npos) return fail(i, "expected \"key: value\" or \"grid:\"");
    std::string key = Trim(line.substr(0, colon));
    std::string rest = line.substr(colon + 1);
    // Without a "#", find gives npos and substr keeps the whole text. "right   # or left" becomes
    // "right"; a title keeps its "#" and its blanks.
    if (key != "title") rest = Trim(rest.substr(0, rest.find('#')));
    if (!seen.insert(key).second) return fail(i, "\"" + Printable(key) + "\" is given twice");

    std::vector<int> numbers;
    std::string problem;
    if (key == "grid") {
      if (!rest.empty()) return fail(i, "the grid rows start on the line after \"grid:\"");
      // Leaves i on the "grid:" line. If the loop runs out instead, i equals lines.size(), which
      // is how a missing grid is noticed below.
      break;
    } else if (key == "title") {
      // Only the one blank after the colon goes, so a title that itself begins with a blank keeps
      // it.
      if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
      if (rest.size() > kMaxTitle)
        return fail(
            i, "the title has " + std::to_string(rest.size()) + " characters, at most " + std::to_string(kMaxTitle));
      // Where char is signed, bytes above 127 are negative and fail the first test; where it is
      // unsigned, they fail the second.
      for (char c : rest)
        if (c < 32 || c > 126) return fail(i, "the title holds a character that cannot be shown");
      out.title = rest;
    } else if (key == "horizontal") {
      if (rest != "right" && rest != "left") return fail(i, "horizontal must be right or left");
      out.horizontalDirection = rest == "right" ? 1 : -1;
    } else if (key == "vertical") {
      if (rest != "down" && rest != "up") return fail(i, "vertical must be down or up");
      out.verticalDirection = rest == "down" ? 1 : -1;
    } else if (key == "fall-limit") {
      if (!ParseNumbers(rest, 1, 0, kMaxFallLimit, numbers, problem)) return fail(i, "fall-limit: " + problem);
      out.fallLimit = static_cast<std::int16_t>(numbers[0]);
    } else if (key == "stock") {
      if (!ParseNumbers(rest, 3, 0, kMaxCommandStock, numbers, problem)) return fail(i, "stock: " + problem);
      // Kinds count from 1 and the parsed numbers from 0: "100 50 20" puts 100 in slot 1 and 20 in
      // slot 3.
      for (int k = 1; k <= 3; ++k) out.commandStock[k] = static_cast<std::int16_t>(numbers[k - 1]);
    } else if (key == "cost") {
      if (!ParseNumbers(rest, 3, 0, kMaxCost, numbers, problem)) return fail(i, "cost: " + problem);
      for (int k = 1; k <= 3; ++k) out.commandCost[k] = static_cast<std::int16_t>(numbers[k - 1]);
    } else if (key == "time-cost") {
      if (!ParseNumbers(rest, 1, 0, kMaxCost, numbers, problem)) return fail(i, "time-cost: " + problem);
      out.timeCost = static_cast<std::int16_t>(numbers[0]);
    } else if (key == "initial-square") {
      // The wide range only bounds the numbers; the two axes have different limits, checked next.
      // "50 10" passes here and is refused because x is above 41.
      if (!ParseNumbers(rest, 2, 0, 255, numbers, problem)) return fail(i, "initial-square: " + problem);
      if (numbers[0] < kInteriorLeft || numbers[0] > kInteriorRight || numbers[1] < kInteriorTop ||
          numbers[1] > kInteriorBottom)
        return fail(i, "initial-square must be an interior cell (x 2..41, y 2..29)");
      out.initialSquare = {static_cast<std::int16_t>(numbers[0]), static_cast<std::int16_t>(numbers[1])};
    } else {
      return fail(i, "unknown key \"" + Printable(key) + "\"");
    }
  }
  if (i >= lines.size()) {
    error = "line " + std::to_string(std::max<std::size_t>(lines.size(), 1)) + ": the text has no \"grid:\" line";
    return false;
  }

  std::size_t gridLine = i;
  for (int row = 0; row < kRows; ++row) {
    std::size_t index = gridLine + 1 + row;
    if (index >= lines.size())
      return fail(lines.size() - 1, "the grid has " + std::to_string(row) + " rows, 28 are needed");
    const std::string& line = lines[index];
    // Rows are taken untrimmed because a blank is an empty cell: an editor that strips trailing
    // blanks makes a row too short. Comments cannot stand between rows either.
    if (static_cast<int>(line.size()) != kColumns)
      return fail(index, "grid row " + std::to_string(row + 1) + " has " + std::to_string(line.size()) +
                             " characters, 40 are needed");
    int y = kInteriorTop + row;
    for (int column = 0; column < kColumns; ++column) {
      char c = line[column];
      char cell;
      if (!GridCell(c, cell)) {
        // The mask shows a negative char as its byte value, so -61 is reported as code 195.
        std::string shown =
            (c >= 32 && c <= 126) ? "\"" + std::string(1, c) + "\"" : "code " + std::to_string(c & 0xFF);
        return fail(index, shown + " at column " + std::to_string(column + 1) + " is not a tile");
      }
      int x = kInteriorLeft + column;
      if (c == '*' || c == ',' || c == '.') {
        if (out.BallStartSet()) return fail(index, "a second ball start marker");
        out.ballStart = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
      }
      out.Set(x, y, cell);
    }
  }
  for (std::size_t index = gridLine + 1 + kRows; index < lines.size(); ++index)
    if (!IsBlankOrComment(lines[index])) return fail(index, "text after the 28 grid rows");

  level = out;
  return true;
}

// Empty lines inside the text are kept, so an index plus 1 is the line number in error messages.
// "a\r\n\nb\n" gives "a", "" and "b", with no empty line after the final line end.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::string FormatTextLevel(const Level& level) {
  std::string text;
  // The blank after the colon is the one ParseTextLevel removes, so a title with a leading blank
  // survives the round trip.
  text += "title: " + level.title + "\n";
  text += std::string("horizontal: ") + (level.horizontalDirection == 1 ? "right" : "left") + "\n";
  text += std::string("vertical: ") + (level.verticalDirection == 1 ? "down" : "up") + "\n";
  text += "fall-limit: " + std::to_string(level.fallLimit) + "\n";
  text += "stock: " + std::to_string(level.commandStock[1]) + " " + std::to_string(level.commandStock[2]) + " " +
          std::to_string(level.commandStock[3]) + "\n";
  text += "cost: " + std::to_string(level.commandCost[1]) + " " + std::to_string(level.commandCost[2]) + " " +
          std::to_string(level.commandCost[3]) + "\n";
  text += "time-cost: " + std::to_string(level.timeCost) + "\n";
  text +=
      "initial-square: " + std::to_string(level.initialSquare.x) + " " + std::to_string(level.initialSquare.y) + "\n";
  text += "grid:\n";
  for (int y = kInteriorTop; y <= kInteriorBottom; ++y) {
    for (int x = kInteriorLeft; x <= kInteriorRight; ++x) text += GridCharacter(level, x, y);
    text += "\n";
  }
  return text;
}

}  // namespace morv
