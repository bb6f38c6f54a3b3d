#!/usr/bin/env bash
# Configures (once) and builds the release tree in build/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${VEILCAST_BUILD_DIR:-$root/build}"
jobs="${VEILCAST_JOBS:-$(nproc)}"
# Let ccache share objects between clones of the repository (CI builds a fresh clone each time).
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
if [[ ! -f "$build/build.ninja" ]]; then
    launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${VEILCAST_BUILD_TYPE:-RelWithDebInfo}" "${launcher[@]}" >/dev/null
fi
cmake --build "$build" -j "$jobs"
