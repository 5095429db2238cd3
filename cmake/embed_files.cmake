# Writes a C++ source that carries every file under UI_DIR as a byte string,
# sorted by path so the host can look names up with a binary search.
# Usage: cmake -DUI_DIR=<folder> -DOUTPUT=<file.cpp> -P embed_files.cmake
file(GLOB_RECURSE names RELATIVE "${UI_DIR}" "${UI_DIR}/*")
list(SORT names)

set(body "// Generated from ui/ at build time; do not edit.\n#include \"embedded.hpp\"\n\nnamespace {\n")
set(table "")
set(index 0)
foreach(name IN LISTS names)
  file(READ "${UI_DIR}/${name}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  # Every byte is written as \xNN, so no escape can run into the next character.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
  string(APPEND body "const char file${index}[] = \"${escaped}\";\n")
  string(APPEND table "    {\"${name}\", std::string_view(file${index}, ${size})},\n")
  math(EXPR index "${index} + 1")
endforeach()

string(APPEND body "const EmbeddedFile kFiles[] = {\n${table}};\n\n}  // namespace\n\nstd::span<const EmbeddedFile> embeddedFiles() { return kFiles; }\n")
file(WRITE "${OUTPUT}.new" "${body}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
