# Writes OUTPUT, a C++ source that defines BundledLevels() with the text of
# every LEVEL_DIR/LEVEL*.txt, its par (pars.txt), its goal (goals.txt) and
# its par solution (solutions/NAME.mvr), EarlierLevels() with the text
# of every LEVEL_DIR/earlier/*/LEVEL*.txt and BundledPacksText() with the
# text of LEVEL_DIR/packs.txt. Run with cmake -P.
#
# A solution is a replay of the bundled level itself, so its level lines
# are left out here and put back from the level's text only when the replay
# is asked for (ParSolution): the program holds the short form as embedded.
#
# Most of a level's text is long runs of one tile (metal round a small
# room, an open room's spaces), and the program carries every earlier set
# too, so each run of eight metal, space, brick or steel characters is
# written as one control character (\001 to \004), which no text level
# holds, and expanded when the list is first asked for: the browser's page
# is some 30 KB smaller.
set(runs "M" " " "W" "V")

# The entries of a vector<BundledLevel> for the files matching pattern, in
# natural order of their paths (LEVEL2 before LEVEL10).
function(quoted text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\n" "\\n\"\n        \"" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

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

function(level_entries pattern extras out)
  file(GLOB level_files "${pattern}")
  list(SORT level_files COMPARE NATURAL)
  set(entries "")
  foreach(level_file ${level_files})
    get_filename_component(name "${level_file}" NAME_WE)
    file(READ "${level_file}" text)
    foreach(code RANGE 1 4)
      string(ASCII ${code} control)
      string(FIND "${text}" "${control}" at)
      if(NOT at EQUAL -1)
        message(FATAL_ERROR "${level_file} holds a control character")
      endif()
    endforeach()
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    set(code 1)
    foreach(tile IN LISTS runs)
      string(REPEAT "${tile}" 8 run)
      string(REPLACE "${run}" "\\00${code}" text "${text}")
      math(EXPR code "${code} + 1")
    endforeach()
    string(REPLACE "\n" "\\n\"\n        \"" text "${text}")
    set(more "")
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
      quoted("${goal}" goal)
      quoted("${solution}" solution)
      set(more ",\n        ${par}, ${goal},\n        ${solution}")
    else()
      set(more ", -1, \"\", \"\"")
    endif()
    string(APPEND entries "      {\"${name}\",\n        \"${text}\"${more}},\n")
  endforeach()
  set(${out} "${entries}" PARENT_SCOPE)
endfunction()

file(READ "${LEVEL_DIR}/pars.txt" pars)
file(READ "${LEVEL_DIR}/goals.txt" goals)
file(READ "${LEVEL_DIR}/packs.txt" packs)
quoted("${packs}" packs)
level_entries("${LEVEL_DIR}/LEVEL*.txt" TRUE current)
level_entries("${LEVEL_DIR}/earlier/*/LEVEL*.txt" FALSE earlier)
set(content "// Generated from levels/ at build time; do not edit.
#include \"world/bundled_levels.h\"

namespace morv {

namespace {

struct Embedded {
  const char* name;
  const char* text;  // its runs of eight tiles one control character each
  int par;
  const char* goal;
  const char* solution;
};

const Embedded kCurrent[] = {
${current}};

const Embedded kEarlier[] = {
${earlier}};

// The levels with their texts' runs written out again; everything else
// stays where it was embedded.
template <std::size_t count>
std::vector<BundledLevel> Expanded(const Embedded (&embedded)[count]) {
  static const char kRuns[] = \"M WV\";
  std::vector<BundledLevel> levels;
  levels.reserve(count);
  for (const Embedded& level : embedded) {
    std::string text;
    for (const char* c = level.text; *c; ++c) {
      if (*c >= 1 && *c <= 4) text.append(8, kRuns[*c - 1]);
      else text += *c;
    }
    text.shrink_to_fit();
    levels.push_back({level.name, std::move(text), level.par, level.goal, level.solution});
  }
  return levels;
}

}  // namespace

std::string ParSolution(const BundledLevel& level) {
  std::string solution(level.compactSolution);
  std::size_t keys = solution.find(\"\\nlevel:\\nkeys:\\n\");
  if (keys != std::string::npos) solution.insert(keys + 8, level.text);
  return solution;
}

const std::vector<BundledLevel>& BundledLevels() {
  static const std::vector<BundledLevel> levels = Expanded(kCurrent);
  return levels;
}

const std::vector<BundledLevel>& EarlierLevels() {
  static const std::vector<BundledLevel> levels = Expanded(kEarlier);
  return levels;
}

const char* BundledPacksText() {
  return ${packs};
}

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
