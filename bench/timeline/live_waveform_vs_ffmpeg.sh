#!/usr/bin/env bash
# The timeline's multi-resolution waveform of a two-hour stereo film sound: how long
# `veilcast-cli peaks --live` takes to fill it (decode and summary, as the studio does in the
# background) against FFmpeg decoding the same sound alone, in one run, and how much memory the
# waveform holds.
# Usage: bench/timeline/live_waveform_vs_ffmpeg.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
runs=${2:-3}
cli="$build/tools/veilcast-cli/veilcast-cli"
work=${VEILCAST_BENCH_DIR:-/tmp/veilcast-bench-timeline}
mkdir -p "$work"
[[ -x "$cli" ]] || { echo "build first: $cli is missing" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "needs GNU time (apt-get install time)" >&2; exit 2; }

film="$work/film-2h.mka"
if [[ ! -s "$film" ]]; then
    echo "generating a two-hour AAC stereo track in $film (once, about a minute) ..."
    ffmpeg -v error -y -f lavfi -i "sine=f=220:sample_rate=48000:d=7200" \
        -f lavfi -i "anoisesrc=c=pink:a=0.3:r=48000:d=7200" \
        -filter_complex "[0:a]volume='0.2+0.6*abs(sin(t/3))':eval=frame[l];[l][1:a]join=inputs=2:channel_layout=stereo[a]" \
        -map "[a]" -c:a aac -b:a 160k "$film"
fi

# The same sound in MP4, whose index lists every packet (both halves share the one the opening
# builds): a copy of the packets, made in a few seconds.
film_mp4="$work/film-2h.m4a"
[[ -s "$film_mp4" ]] || ffmpeg -v error -y -i "$film" -c copy "$film_mp4"

measure() { # command... -> "wall-seconds max-rss-kib cpu-seconds"
    /usr/bin/time -f '%e %M %U %S' -o "$work/time.txt" "$@" > "$work/out.json" 2>/dev/null
    tail -1 "$work/time.txt" | awk '{print $1, $2, $3 + $4}'
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

declare -a ours theirs ourcpu theircpu
for ((i = 0; i < runs; i++)); do
    read -r s m c < <(measure "$cli" peaks --live "$film"); ours+=("$s"); ourcpu+=("$c"); mem=$m
    read -r s m c < <(measure ffmpeg -threads 1 -v error -i "$film" -vn -f null -); theirs+=("$s"); theircpu+=("$c")
done
bytes=$("$cli" peaks --live "$film" | python3 -c 'import json,sys; print(json.load(sys.stdin)["memoryBytes"])')
o=$(printf '%s\n' "${ours[@]}" | median); t=$(printf '%s\n' "${theirs[@]}" | median)
oc=$(printf '%s\n' "${ourcpu[@]}" | median); tc=$(printf '%s\n' "${theircpu[@]}" | median)
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "veilcast-cli peaks --live (2 threads): wall ${o}s cpu ${oc}s peak RSS ${mem} KiB"
echo "ffmpeg -threads 1 decode only:        wall ${t}s cpu ${tc}s"
awk -v o="$o" -v t="$t" -v oc="$oc" -v tc="$tc" -v b="$bytes" 'BEGIN {
    printf "wall ratio %.2f (goal <= 1.10), cpu ratio %.2f, waveform memory %.1f MB (goal < 64)\n", o / t, oc / tc, b / 1048576 }'
read -r s m c < <(measure "$cli" peaks --live "$film_mp4")
read -r fs fm fc < <(measure ffmpeg -threads 1 -v error -i "$film_mp4" -vn -f null -)
echo "the same sound in MP4 (one run each): veilcast-cli peaks --live wall ${s}s peak RSS ${m} KiB;" \
    "ffmpeg wall ${fs}s peak RSS ${fm} KiB"
echo "load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
