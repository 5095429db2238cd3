#!/usr/bin/env bash
# Cross-builds Vestrolande.exe and the test recorder with MinGW-w64 into build/mingw.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build/mingw
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target vestrolande windows_test_recorder
