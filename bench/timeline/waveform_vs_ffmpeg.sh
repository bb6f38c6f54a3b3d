#!/usr/bin/env bash
# Waveform summary of a 20-minute AAC stereo track: `veilcast-cli peaks` against FFmpeg's own
# single-threaded audio decode of the same file, side by side, with the peak memory of each.
# 5-minute files and Matroska copies are measured too, to show how memory depends on length.
# Usage: bench/timeline/waveform_vs_ffmpeg.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
runs=${2:-3}
cli="$build/tools/veilcast-cli/veilcast-cli"
work=${VEILCAST_BENCH_DIR:-/tmp/veilcast-bench-timeline}
mkdir -p "$work"
[[ -x "$cli" ]] || { echo "build first: $cli is missing" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "needs GNU time (apt-get install time)" >&2; exit 2; }

make_track() { # minutes file
    [[ -s "$2" ]] && return
    # Speech-like level changes on the left, a steady tone on the right, AAC-LC 160 kb/s in MP4.
    ffmpeg -v error -y -f lavfi -i "sine=f=220:sample_rate=48000:d=$(($1 * 60))" \
        -f lavfi -i "anoisesrc=c=pink:a=0.3:r=48000:d=$(($1 * 60))" \
        -filter_complex "[0:a]volume='0.2+0.6*abs(sin(t/3))':eval=frame[l];[l][1:a]join=inputs=2:channel_layout=stereo[a]" \
        -map "[a]" -c:a aac -b:a 160k "$2"
}
echo "generating test tracks in $work (once) ..."
make_track 20 "$work/track-20min.m4a"
make_track 5 "$work/track-5min.m4a"
# The same sound in Matroska, whose sparse index does not grow with the track as MP4's does.
for m in 5 20; do
    [[ -s "$work/track-${m}min.mka" ]] || ffmpeg -v error -y -i "$work/track-${m}min.m4a" -c copy "$work/track-${m}min.mka"
done

measure() { # command... -> prints "wall-seconds max-rss-kib cpu-seconds"
    /usr/bin/time -f '%e %M %U %S' -o "$work/time.txt" "$@" >/dev/null 2>&1
    tail -1 "$work/time.txt" | awk '{print $1, $2, $3 + $4}'
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

declare -a ours theirs ourmem theirmem ourcpu theircpu
for ((i = 0; i < runs; i++)); do
    read -r s m c < <(measure "$cli" peaks "$work/track-20min.m4a"); ours+=("$s"); ourmem+=("$m"); ourcpu+=("$c")
    read -r s m c < <(measure ffmpeg -threads 1 -v error -i "$work/track-20min.m4a" -vn -f null -)
    theirs+=("$s"); theirmem+=("$m"); theircpu+=("$c")
done
read -r short_s short_m short_c < <(measure "$cli" peaks "$work/track-5min.m4a")
read -r mka5_s mka5_m mka5_c < <(measure "$cli" peaks "$work/track-5min.mka")
read -r mka20_s mka20_m mka20_c < <(measure "$cli" peaks "$work/track-20min.mka")

o=$(printf '%s\n' "${ours[@]}" | median)
t=$(printf '%s\n' "${theirs[@]}" | median)
om=$(printf '%s\n' "${ourmem[@]}" | median)
tm=$(printf '%s\n' "${theirmem[@]}" | median)
oc=$(printf '%s\n' "${ourcpu[@]}" | median)
tc=$(printf '%s\n' "${theircpu[@]}" | median)
echo
echo "20-minute AAC stereo, median of $runs runs"
echo "machine load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores (the halves only overlap on free cores)"
printf '  veilcast-cli peaks                 %6.2f s wall  %6.2f s cpu   peak RSS %7d KiB\n' "$o" "$oc" "$om"
printf '  ffmpeg -threads 1 -vn -f null -    %6.2f s wall  %6.2f s cpu   peak RSS %7d KiB\n' "$t" "$tc" "$tm"
printf '  time ratio (ours / ffmpeg)         %6.3f   (goal <= 0.5)\n' "$(awk -v a="$o" -v b="$t" 'BEGIN {print a / b}')"
echo "5-minute AAC stereo"
printf '  veilcast-cli peaks                 %6.2f s wall  %6.2f s cpu   peak RSS %7d KiB (vs %d KiB for 20 minutes)\n' \
    "$short_s" "$short_c" "$short_m" "$om"
echo "Same tracks in Matroska (peak RSS of veilcast-cli peaks)"
printf '  5 minutes %7d KiB   20 minutes %7d KiB\n' "$mka5_m" "$mka20_m"
