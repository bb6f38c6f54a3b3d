#!/usr/bin/env bash
# Configures (once) and builds the release tree in build/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${VEILCAST_BUILD_DIR:-$root/build}"
jobs="${VEILCAST_JOBS:-$(nproc)}"
# Let ccache share objects between clones of the repository (CI builds a fresh clone each time).
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
# Tests and benchmarks are built unless VEILCAST_BUILD_TESTS=OFF (./run needs neither).
tests="${VEILCAST_BUILD_TESTS:-ON}"
if [[ ! -f "$build/build.ninja" ]]; then
    launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${VEILCAST_BUILD_TYPE:-RelWithDebInfo}" \
        -DVEILCAST_BUILD_TESTS="$tests" "${launcher[@]}" >/dev/null
elif ! grep -qx "VEILCAST_BUILD_TESTS:BOOL=$tests" "$build/CMakeCache.txt"; then
    cmake -S "$root" -B "$build" -DVEILCAST_BUILD_TESTS="$tests" >/dev/null
fi
cmake --build "$build" -j "$jobs"
