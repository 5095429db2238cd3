# The Windows executable: Vestrolande.exe, a GUI-subsystem program linked statically so that it
# needs no DLL beside it, carrying its icon, version record and manifest.

enable_language(RC)

# Windows 10 API level for Asio and the system headers; the W functions by default.
target_compile_definitions(vestrolande_core PUBLIC
  _WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
target_link_libraries(vestrolande_core PUBLIC ws2_32 mswsock bcrypt shell32 user32 ole32)

set_target_properties(vestrolande PROPERTIES OUTPUT_NAME Vestrolande WIN32_EXECUTABLE ON)
target_link_options(vestrolande PRIVATE -static -static-libgcc -static-libstdc++ $<$<CONFIG:Release,MinSizeRel>:-s>)

# Optimised for size: the host does little work per request, and -Os takes about 410 kB off the
# executable. (Link-time optimisation would take more, but MinGW-w64's GCC 12 stops with an
# internal error on it.)
target_compile_options(vestrolande_core PUBLIC $<$<CONFIG:Release>:-Os> -ffunction-sections -fdata-sections)
target_link_options(vestrolande PRIVATE -Wl,--gc-sections)

# Linked by LLVM's lld, through clang's MinGW driver over GCC's own libraries: GNU ld keeps every
# function that the unwind tables name, so it drops little of what nothing calls, and lld makes
# the executable about 350 kB smaller. (GCC itself always runs GNU ld, whatever -fuse-ld says.)
find_program(CLANG_DRIVER clang++ REQUIRED)
find_program(LLD ld.lld REQUIRED)
execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-libgcc-file-name
                OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
cmake_path(GET libgcc PARENT_PATH gcc_libraries)
set(CMAKE_CXX_LINK_EXECUTABLE
    "${CLANG_DRIVER} --target=x86_64-w64-mingw32 -fuse-ld=lld -pthread -L${gcc_libraries} <FLAGS> <CMAKE_CXX_LINK_FLAGS> <LINK_FLAGS> <OBJECTS> -o <TARGET> <LINK_LIBRARIES>")

# The icon group: the application icon drawn at seven sizes from its SVG source.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(ICOTOOL icotool REQUIRED)
set(icon_source "${PROJECT_SOURCE_DIR}/tools/icons/vestrolande-icon.svg")
set(icon_file "${CMAKE_CURRENT_BINARY_DIR}/resources/vestrolande.ico")
file(MAKE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/resources")
add_custom_command(
  OUTPUT "${icon_file}"
  COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/resources/make-icon.sh" "${icon_file}"
  DEPENDS "${icon_source}" "${CMAKE_CURRENT_SOURCE_DIR}/resources/make-icon.sh"
          "${PROJECT_SOURCE_DIR}/tools/icons/rasterise.sh"
  COMMENT "Drawing the Windows icon group"
  VERBATIM)

set(ICON_FILE "${icon_file}")
set(MANIFEST_FILE "${CMAKE_CURRENT_SOURCE_DIR}/resources/Vestrolande.exe.manifest")
set(resource_script "${CMAKE_CURRENT_BINARY_DIR}/resources/vestrolande.rc")
configure_file(resources/vestrolande.rc.in "${resource_script}" @ONLY)
set_source_files_properties("${resource_script}" PROPERTIES OBJECT_DEPENDS "${icon_file};${MANIFEST_FILE}")
target_sources(vestrolande PRIVATE "${resource_script}")

# The stand-in for a browser, PowerShell and rundll32 that the Wine tests (test/windows/) use;
# built only when asked for, never shipped.
add_executable(windows_test_recorder EXCLUDE_FROM_ALL "${PROJECT_SOURCE_DIR}/test/windows/recorder.cpp")
target_compile_definitions(windows_test_recorder PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
target_link_libraries(windows_test_recorder PRIVATE shell32)
target_link_options(windows_test_recorder PRIVATE -static)
