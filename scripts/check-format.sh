#!/usr/bin/env bash
# Fails when a tracked C++ file does not follow .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || find src ui tools tests bench -name '*.cpp' -o -name '*.h')
clang-format --dry-run --Werror $files
