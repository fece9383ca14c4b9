# Writes OUTPUT, a C++ source that defines BundledLevels() with the text of
# every LEVEL_DIR/LEVEL*.txt and EarlierLevels() with the text of every
# LEVEL_DIR/earlier/*/LEVEL*.txt, each as a raw string literal (the other
# files beside them, such as pars.txt, are no levels). Run with cmake -P.
set(delimiter "MVTLEVEL")

# The entries of a vector<BundledLevel> for the files matching pattern, in
# natural order of their paths (LEVEL2 before LEVEL10).
function(level_entries pattern out)
  file(GLOB level_files "${pattern}")
  list(SORT level_files COMPARE NATURAL)
  set(entries "")
  foreach(level_file ${level_files})
    get_filename_component(name "${level_file}" NAME_WE)
    file(READ "${level_file}" text)
    string(FIND "${text}" ")${delimiter}\"" clash)
    if(NOT clash EQUAL -1)
      message(FATAL_ERROR "${level_file} holds the raw string delimiter )${delimiter}\"")
    endif()
    string(APPEND entries "      {\"${name}\", R\"${delimiter}(${text})${delimiter}\"},\n")
  endforeach()
  set(${out} "${entries}" PARENT_SCOPE)
endfunction()

level_entries("${LEVEL_DIR}/LEVEL*.txt" current)
level_entries("${LEVEL_DIR}/earlier/*/LEVEL*.txt" earlier)
set(content "// Generated from levels/LEVEL*.txt and levels/earlier/*/LEVEL*.txt at build time; do not edit.
#include \"world/bundled_levels.h\"

namespace morv {

const std::vector<BundledLevel>& BundledLevels() {
  static const std::vector<BundledLevel> levels = {
${current}  };
  return levels;
}

const std::vector<BundledLevel>& EarlierLevels() {
  static const std::vector<BundledLevel> levels = {
${earlier}  };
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
