# Writes OUTPUT, a C++ source that defines BundledLevels() with the text of
# every LEVEL_DIR/LEVEL*.txt and EarlierLevels() with the text of every
# LEVEL_DIR/earlier/*/LEVEL*.txt (the other files beside them, such as
# pars.txt, are no levels). Run with cmake -P.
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
function(level_entries pattern out)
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
    string(APPEND entries "      {\"${name}\",\n        \"${text}\"},\n")
  endforeach()
  set(${out} "${entries}" PARENT_SCOPE)
endfunction()

level_entries("${LEVEL_DIR}/LEVEL*.txt" current)
level_entries("${LEVEL_DIR}/earlier/*/LEVEL*.txt" earlier)
set(content "// Generated from levels/LEVEL*.txt and levels/earlier/*/LEVEL*.txt at build time; do not edit.
#include \"world/bundled_levels.h\"

namespace morv {

namespace {

// The texts with their runs written out again.
std::vector<BundledLevel> Expanded(std::vector<BundledLevel> levels) {
  static const char kRuns[] = \"M WV\";
  for (BundledLevel& level : levels) {
    std::string text;
    for (char c : level.text) {
      if (c >= 1 && c <= 4) text.append(8, kRuns[c - 1]);
      else text += c;
    }
    level.text = std::move(text);
  }
  return levels;
}

}  // namespace

const std::vector<BundledLevel>& BundledLevels() {
  static const std::vector<BundledLevel> levels = Expanded({
${current}  });
  return levels;
}

const std::vector<BundledLevel>& EarlierLevels() {
  static const std::vector<BundledLevel> levels = Expanded({
${earlier}  });
  return levels;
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
