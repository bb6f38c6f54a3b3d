#!/usr/bin/env bash
# Waveform summary of a 20-minute AAC stereo track: `veilcast-cli peaks` against FFmpeg's own
# single-threaded audio decode of the same file, side by side, with the peak memory of each.
# 10-minute and two-hour tracks and Matroska copies are measured too, to show how the memory of
# each grows with the sound's length.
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
echo "generating test tracks in $work (once; the two-hour one takes a few minutes) ..."
make_track 20 "$work/track-20min.m4a"
make_track 10 "$work/track-10min.m4a"
make_track 120 "$work/track-120min.m4a"
# The same sound in Matroska, whose sparse index does not grow with the track as MP4's does.
for m in 10 20; do
    [[ -s "$work/track-${m}min.mka" ]] || ffmpeg -v error -y -i "$work/track-${m}min.m4a" -c copy "$work/track-${m}min.mka"
done

measure() { # command... -> prints "wall-seconds max-rss-kib cpu-seconds"
    /usr/bin/time -f '%e %M %U %S' -o "$work/time.txt" "$@" >/dev/null 2>&1
    tail -1 "$work/time.txt" | awk '{print $1, $2, $3 + $4}'
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
load() { cut -d' ' -f1-3 /proc/loadavg; }
busy_ticks() { awk '/^cpu / {print $2 + $3 + $4 + $7 + $8 + $9}' /proc/stat; } # all cores, 1/100 s
now() { date +%s.%N; }

load_before=$(load)
declare -a ours theirs ourmem theirmem ourcpu theircpu
ticks_before=$(busy_ticks)
start=$(now)
for ((i = 0; i < runs; i++)); do
    read -r s m c < <(measure "$cli" peaks "$work/track-20min.m4a"); ours+=("$s"); ourmem+=("$m"); ourcpu+=("$c")
    read -r s m c < <(measure ffmpeg -threads 1 -v error -i "$work/track-20min.m4a" -vn -f null -)
    theirs+=("$s"); theirmem+=("$m"); theircpu+=("$c")
done
# What the rest of the machine used meanwhile: all busy time less the measured processes' own.
others=$(awk -v t0="$ticks_before" -v t1="$(busy_ticks)" -v s0="$start" -v s1="$(now)" \
    -v mine="$(printf '%s\n' "${ourcpu[@]}" "${theircpu[@]}" | awk '{s += $1} END {print s}')" \
    'BEGIN {o = ((t1 - t0) / 100 - mine) / (s1 - s0); printf "%.2f", o < 0 ? 0 : o}')
load_after=$(load)
# Peak memory by length, each the median of the runs (one process's peak moves by a few hundred KiB
# with how its threads happen to overlap).
declare -A rss
for len in 10 120; do
    declare -a a=() b=()
    for ((i = 0; i < runs; i++)); do
        read -r s m c < <(measure "$cli" peaks "$work/track-${len}min.m4a"); a+=("$m")
        read -r s m c < <(measure ffmpeg -threads 1 -v error -i "$work/track-${len}min.m4a" -vn -f null -); b+=("$m")
    done
    rss[ours$len]=$(printf '%s\n' "${a[@]}" | median)
    rss[theirs$len]=$(printf '%s\n' "${b[@]}" | median)
done
read -r mka10_s mka10_m mka10_c < <(measure "$cli" peaks "$work/track-10min.mka")
read -r mka20_s mka20_m mka20_c < <(measure "$cli" peaks "$work/track-20min.mka")

o=$(printf '%s\n' "${ours[@]}" | median)
t=$(printf '%s\n' "${theirs[@]}" | median)
om=$(printf '%s\n' "${ourmem[@]}" | median)
tm=$(printf '%s\n' "${theirmem[@]}" | median)
oc=$(printf '%s\n' "${ourcpu[@]}" | median)
tc=$(printf '%s\n' "${theircpu[@]}" | median)
rss[ours20]=$om
rss[theirs20]=$tm
echo
echo "20-minute AAC stereo, median of $runs runs"
echo "machine load: $load_before before, $load_after after, on $(nproc) cores (the halves only overlap on free cores)"
echo "other processes kept $others cores busy on average during the timed runs"
printf '  veilcast-cli peaks                 %6.2f s wall  %6.2f s cpu   peak RSS %7d KiB\n' "$o" "$oc" "$om"
printf '  ffmpeg -threads 1 -vn -f null -    %6.2f s wall  %6.2f s cpu   peak RSS %7d KiB\n' "$t" "$tc" "$tm"
printf '  time ratio (ours / ffmpeg)         %6.3f   (goal <= 0.4), cpu ratio %.3f\n' \
    "$(awk -v a="$o" -v b="$t" 'BEGIN {print a / b}')" "$(awk -v a="$oc" -v b="$tc" 'BEGIN {print a / b}')"
echo "Peak RSS by length, AAC stereo in MP4 (KiB; growth in KiB per minute of sound)"
for who in ours theirs; do
    [[ $who == ours ]] && name="veilcast-cli peaks" || name="ffmpeg -threads 1  "
    printf '  %s  10 min %7d  20 min %7d  120 min %7d   10->20 %+6.1f/min  20->120 %+6.1f/min\n' "$name" \
        "${rss[${who}10]}" "${rss[${who}20]}" "${rss[${who}120]}" \
        "$(awk -v a="${rss[${who}10]}" -v b="${rss[${who}20]}" 'BEGIN {print (b - a) / 10}')" \
        "$(awk -v a="${rss[${who}20]}" -v b="${rss[${who}120]}" 'BEGIN {print (b - a) / 100}')"
done
echo "Same tracks in Matroska (peak RSS of veilcast-cli peaks)"
printf '  10 minutes %7d KiB   20 minutes %7d KiB\n' "$mka10_m" "$mka20_m"
echo "machine load at the end: $(load)"
