# Writes OUTPUT, a C++ source that defines BundledLevels() with the text of
# every LEVEL_DIR/*.txt as a raw string literal. Run with cmake -P.
file(GLOB level_files "${LEVEL_DIR}/*.txt")
list(SORT level_files)
set(delimiter "MVTLEVEL")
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
set(content "// Generated from levels/*.txt at build time; do not edit.
#include \"world/bundled_levels.h\"

namespace morv {

const std::vector<BundledLevel>& BundledLevels() {
  static const std::vector<BundledLevel> levels = {
${entries}  };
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
