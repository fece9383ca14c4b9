/*
 * Turns the packs text into lists of pointers to bundled levels, one list for a heading. Parsing
 * is all or nothing: packs gather in a local list, which is handed over only once the whole text
 * has read and no bundled level is left out. The built-in text is parsed on first use and both
 * accessors share that result, so the texts must be in place before either is called.
 */
#include "world/level_packs.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace morv {

namespace {

bool Blank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && Blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && Blank(text.back())) text.remove_suffix(1);
  return text;
}

// A name as a stem and its closing number: LEVEL12 is LEVEL and 12. None
// for a name without one, or one written with a leading zero (which a range
// could not count through).
struct Numbered {
  std::string stem;
  int number;
};
std::optional<Numbered> NumberedName(std::string_view name) {
  // Steps back over the closing digits: for LEVEL12 it stops at 5, which gives LEVEL and 12.
  std::size_t digits = name.size();
  while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
  std::string_view number = name.substr(digits);
  // Six digits at most keep std::stoi from overflowing, which would throw. A lone 0 is still a
  // number.
  if (number.empty() || number.size() > 6 || (number.size() > 1 && number[0] == '0')) return std::nullopt;
  return Numbered{std::string(name.substr(0, digits)), std::stoi(std::string(number))};
}

}  // namespace

bool ParseLevelPacks(std::string_view text, const std::vector<BundledLevel>& bundled, std::vector<LevelPack>& packs,
                     std::string& error) {
  if (text.size() > kMaxPacksFileSize) {
    error = "larger than " + std::to_string(kMaxPacksFileSize) + " bytes";
    return false;
  }
  // The pointers lead into bundled, so the packs hold only while that vector is neither changed
  // nor destroyed.
  std::map<std::string, const BundledLevel*, std::less<>> byName;
  for (const BundledLevel& level : bundled) byName.emplace(level.name, &level);
  std::vector<LevelPack> found;
  std::set<std::string, std::less<>> listed, headings;
  int lineNumber = 0;
  auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(lineNumber) + ": " + what;
    return false;
  };
  while (!text.empty()) {
    ++lineNumber;
    // A last line without a newline gives npos, so end is clamped to the text's size.
    std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    // Where char is signed, bytes above 0x7f are negative and fail the first test; where it is
    // unsigned they fail the second. A carriage return is refused too, and comment lines are
    // checked like the others.
    if (std::any_of(line.begin(), line.end(), [](char c) { return !Blank(c) && (c < 0x20 || c > 0x7e); }))
      return fail("a character that is not printable ASCII");
    line = Trimmed(line);
    if (line.empty() || line.front() == '#') continue;
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return fail("no ':' after the pack's heading");
    LevelPack pack;
    pack.heading = Trimmed(line.substr(0, colon));
    if (pack.heading.empty()) return fail("the pack has no heading");
    if (pack.heading.size() > kMaxPackHeading)
      return fail("a heading longer than " + std::to_string(kMaxPackHeading) + " characters");
    if (!headings.insert(pack.heading).second) return fail("a second pack headed \"" + pack.heading + "\"");
    // listed spans all packs, so a level named twice is refused within one pack as well as across
    // two.
    auto add = [&](const std::string& name) {
      auto level = byName.find(name);
      if (level == byName.end()) return fail(name + " is no bundled level");
      if (!listed.insert(name).second) return fail(name + " is in a pack already");
      pack.levels.push_back(level->second);
      return true;
    };
    std::string_view names = line.substr(colon + 1);
    // Set by a word, not by a level added: an open range may add nothing and still counts as
    // naming something.
    bool named = false;
    while (!(names = Trimmed(names)).empty()) {
      std::string_view word = names.substr(0, std::min(names.find_first_of(" \t"), names.size()));
      names.remove_prefix(word.size());
      named = true;
      std::size_t dots = word.find("..");
      if (dots == std::string_view::npos) {
        if (!add(std::string(word))) return false;
        continue;
      }
      // LEVEL1..LEVEL20 splits into its two ends; LEVEL21.. leaves lastName empty, which makes the
      // range open.
      std::string_view firstName = word.substr(0, dots), lastName = word.substr(dots + 2);
      std::optional<Numbered> first = NumberedName(firstName);
      std::optional<Numbered> last = lastName.empty() ? std::nullopt : NumberedName(lastName);
      if (!first || (!lastName.empty() && (!last || last->stem != first->stem || last->number < first->number)))
        return fail(std::string(word) + " is not a range such as LEVEL1..LEVEL20");
      if (last) {
        // A gap is an error here, as add refuses the missing name, while an open range simply
        // stops at it.
        for (int n = first->number; n <= last->number; ++n)
          if (!add(first->stem + std::to_string(n))) return false;
      } else {
        // An open range: as far as the numbers go on.
        for (int n = first->number; byName.count(first->stem + std::to_string(n)); ++n)
          if (!add(first->stem + std::to_string(n))) return false;
      }
    }
    if (!named) return fail("the pack names no level");
    if (!pack.levels.empty()) found.push_back(std::move(pack));
  }
  for (const BundledLevel& level : bundled)
    if (!listed.count(level.name)) {
      error = level.name + " is in no pack";
      return false;
    }
  packs = std::move(found);
  return true;
}

namespace {

struct BuiltInPacks {
  std::vector<LevelPack> packs;
  std::string problem;
};

const BuiltInPacks& Packs() {
  // Built once and never changed afterwards, so the references that the accessors return stay
  // valid.
  static const BuiltInPacks builtIn = [] {
    BuiltInPacks read;
    // A failed parse leaves read.packs empty, and the fallback then fills it.
    if (!ParseLevelPacks(BundledPacksText(), BundledLevels(), read.packs, read.problem)) {
      LevelPack all{"The levels of the game", {}};
      for (const BundledLevel& level : BundledLevels()) all.levels.push_back(&level);
      read.packs = {all};
      read.problem = "levels/packs.txt: " + read.problem;
    }
    return read;
  }();
  return builtIn;
}

}  // namespace

const std::vector<LevelPack>& LevelPacks() { return Packs().packs; }
const std::string& LevelPacksProblem() { return Packs().problem; }

}  // namespace morv
