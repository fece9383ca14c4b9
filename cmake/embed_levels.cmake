# Writes OUTPUT, a C++ source that defines BundledLevels() with the text of
# every LEVEL_DIR/LEVEL*.txt, its par (pars.txt), its goal (goals.txt) and
# its par solution (solutions/NAME.mvr), EarlierLevels() with the text
# of every LEVEL_DIR/earlier/*/LEVEL*.txt and BundledPacksText() with the
# text of LEVEL_DIR/packs.txt. Run with cmake -P; with -DPACKED=ON (the
# browser's build) the texts are carried gzipped, under a tenth of their
# size (the levels are mostly long runs of one tile, and the earlier sets
# repeat today's), and the page unpacks them before the game starts.
#
# A solution is a replay of the bundled level itself, so its level lines
# are left out here and put back from the level's text only when the replay
# is asked for (ParSolution): the program holds the short form as embedded.

# The second field of the line of NAME in a table file such as pars.txt
# (the rest of the line for goals.txt); "" when it has none.
function(table_field table name rest out)
  set(value "")
  string(REGEX MATCH "(^|\n)${name}[ \t]+([^\n]*)" line "${table}")
  if(line)
    set(value "${CMAKE_MATCH_2}")
    if(NOT rest)
      string(REGEX MATCH "^[^ \t]*" value "${value}")
    endif()
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# The fields of every level of the files matching pattern, in natural order
# of their paths (LEVEL2 before LEVEL10), each ended by the separator: the
# name and the text, and with extras the par, the goal and the par run.
# count is set to the number of levels.
function(level_fields pattern extras out count)
  file(GLOB level_files "${pattern}")
  list(SORT level_files COMPARE NATURAL)
  set(fields "")
  list(LENGTH level_files n)
  foreach(level_file ${level_files})
    get_filename_component(name "${level_file}" NAME_WE)
    file(READ "${level_file}" text)
    string(APPEND fields "${name}${sep}${text}${sep}")
    if(extras)
      table_field("${pars}" "${name}" FALSE par)
      table_field("${goals}" "${name}" TRUE goal)
      # A new level builds before it has them (its solution is made with the
      # game): it then has no par, goal or par run, and the tests say so.
      if(par STREQUAL "")
        set(par -1)
      endif()
      set(solution "")
      if(EXISTS "${LEVEL_DIR}/solutions/${name}.mvr")
        file(READ "${LEVEL_DIR}/solutions/${name}.mvr" solution)
        string(REGEX REPLACE "\nlevel:\n.*\nkeys:\n" "\nlevel:\nkeys:\n" solution "${solution}")
      endif()
      string(APPEND fields "${par}${sep}${goal}${sep}${solution}${sep}")
    endif()
  endforeach()
  set(${out} "${fields}" PARENT_SCOPE)
  set(${count} ${n} PARENT_SCOPE)
endfunction()

# Every text goes into one string of fields, each ended by the separator
# \036, which no text holds: the packs, then the levels of today's set,
# then those of the earlier sets.
string(ASCII 30 sep)
file(READ "${LEVEL_DIR}/pars.txt" pars)
file(READ "${LEVEL_DIR}/goals.txt" goals)
file(READ "${LEVEL_DIR}/packs.txt" packs)
level_fields("${LEVEL_DIR}/LEVEL*.txt" TRUE current current_count)
level_fields("${LEVEL_DIR}/earlier/*/LEVEL*.txt" FALSE earlier earlier_count)
set(all "${packs}${sep}${current}${earlier}")
string(LENGTH "${all}" all_length)
math(EXPR expected_fields "1 + 5 * ${current_count} + 2 * ${earlier_count}")
string(REGEX MATCHALL "${sep}" found "${all}")
list(LENGTH found found_fields)
if(NOT found_fields EQUAL expected_fields)
  message(FATAL_ERROR "a level's text, goal or par run, or packs.txt, holds the separator \\036")
endif()

if(PACKED)
  # The browser's build: gzipped, as bytes. The gzip header's time stamp is
  # zeroed, so the same levels give the same source.
  file(WRITE "${OUTPUT}.texts" "${all}")
  file(ARCHIVE_CREATE OUTPUT "${OUTPUT}.gz" PATHS "${OUTPUT}.texts" FORMAT raw COMPRESSION GZip COMPRESSION_LEVEL 9)
  file(READ "${OUTPUT}.gz" hex HEX)
  file(REMOVE "${OUTPUT}.texts" "${OUTPUT}.gz")
  string(SUBSTRING "${hex}" 0 8 head)
  string(SUBSTRING "${hex}" 16 -1 rest)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${head}00000000${rest}")
  string(REPEAT "0x..," 16 row)
  string(REGEX REPLACE "(${row})" "\\1\n    " bytes "${bytes}")
  set(storage "const unsigned char kPacked[] = {
    ${bytes}};

// What the page unpacked.
std::string& Unpacked() {
  static std::string texts;
  return texts;
}")
  set(source "Unpacked()")
  set(packed_functions "std::string_view PackedBundledTexts() { return {reinterpret_cast<const char*>(kPacked), sizeof kPacked}; }

void SetUnpackedBundledTexts(std::string texts) { Unpacked() = std::move(texts); }")
else()
  string(REPLACE "\\" "\\\\" literal "${all}")
  string(REPLACE "\"" "\\\"" literal "${literal}")
  string(REPLACE "${sep}" "\\036" literal "${literal}")
  string(REPLACE "\n" "\\n\"\n    \"" literal "${literal}")
  set(storage "const char kTexts[] =
    \"${literal}\";")
  set(source "std::string_view(kTexts, sizeof kTexts - 1)")
  set(packed_functions "std::string_view PackedBundledTexts() { return {}; }

void SetUnpackedBundledTexts(std::string) {}")
endif()

set(content "// Generated from levels/ at build time; do not edit.
#include <algorithm>
#include <cstdlib>

#include \"world/bundled_levels.h\"

namespace morv {

namespace {

constexpr int kCurrentLevels = ${current_count}, kEarlierLevels = ${earlier_count};

// The texts: ${all_length} bytes of fields, each ended by \\036.
${storage}

// The fields, each a view of where it is kept, one after another.
class Fields {
 public:
  explicit Fields(std::string_view all, std::size_t at = 0) : all_(all), at_(at) {}
  std::string_view Next() {
    std::size_t end = std::min(all_.find('\\036', at_), all_.size());
    std::string_view field = all_.substr(std::min(at_, end), end - std::min(at_, end));
    at_ = end + 1;
    return field;
  }
  std::size_t At() const { return at_; }

 private:
  std::string_view all_;
  std::size_t at_;
};

std::string_view AllFields() { return ${source}; }

// Today's set with the packs; the earlier sets follow at earlierAt and are
// read only when asked for. A par run stays as embedded, without its level
// lines, until it is asked for.
struct Current {
  std::string packs;
  std::vector<BundledLevel> levels;
  std::size_t earlierAt = 0;
};

const Current& CurrentSet() {
  static const Current current = [] {
    Current read;
    Fields fields(AllFields());
    read.packs = fields.Next();
    for (int i = 0; i < kCurrentLevels; ++i) {
      BundledLevel level;
      level.name = fields.Next();
      level.text = fields.Next();
      level.par = std::atoi(std::string(fields.Next()).c_str());
      level.goal = fields.Next();
      level.compactSolution = fields.Next();
      read.levels.push_back(std::move(level));
    }
    read.earlierAt = fields.At();
    return read;
  }();
  return current;
}

}  // namespace

std::string ParSolution(const BundledLevel& level) {
  std::string solution(level.compactSolution);
  std::size_t keys = solution.find(\"\\nlevel:\\nkeys:\\n\");
  if (keys != std::string::npos) solution.insert(keys + 8, level.text);
  return solution;
}

const std::vector<BundledLevel>& BundledLevels() { return CurrentSet().levels; }

const std::vector<BundledLevel>& EarlierLevels() {
  static const std::vector<BundledLevel> levels = [] {
    std::vector<BundledLevel> read;
    Fields fields(AllFields(), CurrentSet().earlierAt);
    for (int i = 0; i < kEarlierLevels; ++i) {
      BundledLevel level;
      level.name = fields.Next();
      level.text = fields.Next();
      read.push_back(std::move(level));
    }
    return read;
  }();
  return levels;
}

const char* BundledPacksText() { return CurrentSet().packs.c_str(); }

${packed_functions}

}  // namespace morv
")
# Only touch the file when its content changes, so nothing rebuilds needlessly.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
  if(old STREQUAL content)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${content}")
