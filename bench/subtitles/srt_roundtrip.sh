#!/usr/bin/env bash
# SRT round trip of a large generated file, side by side in one run:
#   veilcast-cli subs convert big.srt --to srt > big_studio.srt
#   ffmpeg -i big.srt big2.srt
# Each command is a whole process (start-up, read, parse, write); runs alternate between the two.
# Usage: bench/subtitles/srt_roundtrip.sh [CUES=400000] [RUNS=5]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cues=${1:-400000}
runs=${2:-5}
cli=${VEILCAST_CLI:-${VEILCAST_BUILD_DIR:-$root/build}/tools/veilcast-cli/veilcast-cli}
[[ -x "$cli" ]] || { echo "Build first: $cli is missing" >&2; exit 1; }
command -v ffmpeg >/dev/null || { echo "ffmpeg is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
awk -v cues="$cues" -f "$here/make_big_srt.awk" > big.srt
cat big.srt > /dev/null # into the page cache before either side runs
awk -v cues="$cues" -v bytes="$(stat -c %s big.srt)" 'BEGIN { printf "big.srt: %d cues, %.1f MB\n", cues, bytes / 1048576 }'

TIMEFORMAT='%R %U %S'
# timed OUTPUT COMMAND...: prints "wall user sys" of the command, its standard output going to OUTPUT.
timed() {
    local out=$1
    shift
    { time "$@" > "$out" 2>/dev/null; } 2>&1
}
: > studio.times
: > ffmpeg.times
for ((run = 1; run <= runs; run++)); do
    timed big_studio.srt "$cli" subs convert big.srt --to srt >> studio.times
    timed /dev/null ffmpeg -nostdin -v error -y -i big.srt big2.srt >> ffmpeg.times
done

for out in big_studio.srt big2.srt; do
    lines=$(grep -c -- '-->' "$out")
    [[ $lines == "$cues" ]] || { echo "$out holds $lines cues, expected $cues" >&2; exit 1; }
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
report() { # name file
    local wall cpu
    wall=$(awk '{ print $1 }' "$2" | median)
    cpu=$(awk '{ print $2 + $3 }' "$2" | median)
    printf '%-10s median wall %7.3f s   median CPU (user+sys) %7.3f s   runs: %s\n' "$1" "$wall" "$cpu" \
        "$(awk '{ printf "%s ", $1 }' "$2")"
    echo "$wall $cpu" > "$1.median"
}
report studio studio.times
report ffmpeg ffmpeg.times
read -r sw sc < studio.median
read -r fw fc < ffmpeg.median
awk -v sw="$sw" -v sc="$sc" -v fw="$fw" -v fc="$fc" \
    'BEGIN { printf "ffmpeg / studio: %.1fx wall, %.1fx CPU\n", fw / sw, fc / sc }'
