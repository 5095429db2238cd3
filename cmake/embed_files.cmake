# Writes a C++ source that carries every file under UI_DIR as a byte string, sorted by path so
# the host can look names up with a binary search. A file that gzip makes at least a tenth
# smaller is carried gzip-compressed, ready to send as it is; the page stays as written, since
# the host writes into it for every request.
# Usage: cmake -DUI_DIR=<folder> -DOUTPUT=<file.cpp> -DGZIP=<gzip program> -P embed_files.cmake
file(GLOB_RECURSE names RELATIVE "${UI_DIR}" "${UI_DIR}/*")
list(SORT names)

set(body "// Generated from ui/ at build time; do not edit.\n#include \"embedded.hpp\"\n\nnamespace {\n")
set(table "")
set(index 0)
set(packed "${OUTPUT}.gz")
foreach(name IN LISTS names)
  set(source "${UI_DIR}/${name}")
  set(gzipped false)
  file(SIZE "${source}" plain_size)
  if(NOT name STREQUAL "index.html")
    # -n leaves out the name and time, so the build gives the same bytes every time.
    execute_process(COMMAND "${GZIP}" -9 -n -c "${source}" OUTPUT_FILE "${packed}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "gzip failed on ${source}")
    endif()
    file(SIZE "${packed}" packed_size)
    math(EXPR worth_it "${plain_size} * 9 / 10")
    if(packed_size LESS_EQUAL worth_it)
      set(source "${packed}")
      set(gzipped true)
    endif()
  endif()
  file(READ "${source}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  # Every byte is written as \xNN, so no escape can run into the next character.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
  string(APPEND body "const char file${index}[] = \"${escaped}\";\n")
  string(APPEND table "    {\"${name}\", std::string_view(file${index}, ${size}), ${gzipped}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(REMOVE "${packed}")

string(APPEND body "const EmbeddedFile kFiles[] = {\n${table}};\n\n}  // namespace\n\nstd::span<const EmbeddedFile> embeddedFiles() { return kFiles; }\n")
file(WRITE "${OUTPUT}.new" "${body}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
