#!/usr/bin/env bash
# Playback benchmarks, each side by side with FFmpeg's own tool on the same input in one run.
# Usage: bench/playback/run.sh [BUILD_DIR] [seek]   (default: build; "seek": the seeks only)
# The machine's load average is printed with each figure: on a shared machine, repeat a figure
# taken under load.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
only=${2:-all}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
film="$work/film.mp4"

# The seeks depend on how far apart the keyframes are, so each film states its interval: 2 s and
# 4 s (-g 60 and -g 120 at 30 pictures a second), within the 2-5 s most films use.
make_film() { # OUT KEYFRAME-INTERVAL-IN-PICTURES
    ffmpeg -v error -f lavfi -i "testsrc2=s=1920x1080:r=30:d=60" -f lavfi -i "sine=f=440:d=60:sample_rate=48000" \
        -ac 2 -c:v libx264 -preset veryfast -g "$2" -keyint_min "$2" -sc_threshold 0 -pix_fmt yuv420p -c:a aac "$1"
}
echo "== making 60 s 1080p H.264 films with AAC stereo sound, keyframes every 2 s and every 4 s"
make_film "$film" 60
film4="$work/film-4s.mp4"
make_film "$film4" 120

# Where the seeks land: sixteen times per film, in different keyframe intervals spread over it, at
# offsets into their interval spread evenly from its start to its end (1/32, 3/32, ... 31/32 of
# it), so the median weighs short and long decodes from the keyframe as a viewer's clicks would.
seek_times() { # KEYFRAME-INTERVAL-IN-SECONDS
    awk -v i="$1" 'BEGIN {n = 16; m = int(60 / i); for (k = 0; k < n; k++) printf "%.3f ", ((7 * k + 1) % m) * i + (k + 0.5) / n * i}'
}
ms() { date +%s%N; }
median_ms() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int(NR/2)+1]/1000}'; }

for pair in "2:$film" "4:$film4"; do
    interval=${pair%%:*}
    media=${pair#*:}
    times=$(seek_times "$interval")
    echo "== accurate seek + decode of one frame, keyframes every $interval s (load $(cut -d' ' -f1-3 /proc/loadavg))"
    ffmpeg_times=()
    cli_times=()
    for t in $times; do
        start=$(ms)
        ffmpeg -v error -ss "$t" -i "$media" -frames:v 1 -f null -
        ffmpeg_times+=($(( ($(ms) - start) / 1000 )))
        start=$(ms)
        "$build/tools/veilcast-cli/veilcast-cli" frame "$media" "$t" -o "$work/frame.png"
        cli_times+=($(( ($(ms) - start) / 1000 )))
    done
    ffmpeg_median=$(median_ms "${ffmpeg_times[@]}")
    cli_median=$(median_ms "${cli_times[@]}")
    echo "ffmpeg -ss T -i F -frames:v 1 -f null - (whole process): median ${ffmpeg_median} ms"
    echo "veilcast-cli frame F T -o OUT.png (whole process): median ${cli_median} ms"
    awk -v a="$cli_median" -v b="$ffmpeg_median" 'BEGIN {printf "ratio (veilcast-cli frame / ffmpeg, cold): %.3f (goal: at most 1.0)\n", a / b}'
    ours=$("$build/bench/playback/frameseek_bench" "$media" $times)
    echo "$ours"
    ours_median=$(echo "$ours" | awk '/^uncached median/ {print $3}')
    awk -v a="$ours_median" -v b="$ffmpeg_median" 'BEGIN {printf "ratio (frame requester warm / ffmpeg): %.3f (goal: at most 0.3)\n", a / b}'
    echo "load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
done
[[ $only == seek ]] && exit 0

echo "== demo video (45 s)"
start=$(ms)
"$build/tools/veilcast-cli/veilcast-cli" demo -o "$work/demo.mp4" 2>/dev/null >/dev/null
echo "veilcast-cli demo: $(( ($(ms) - start) / 1000000 )) ms"
start=$(ms)
ffmpeg -v error -f lavfi -i "testsrc2=s=1280x720:r=30:d=45" -f lavfi -i "sine=f=220:d=45" -c:v libx264 \
    -preset ultrafast -c:a aac "$work/peer.mp4"
echo "peer: ffmpeg encoding a 45 s 720p test pattern the same way: $(( ($(ms) - start) / 1000000 )) ms"

echo "== audio/video sync over 60 s of 1080p playback"
"$build/bench/playback/avsync_bench" "$film" 60
echo "peer: ffplay on the same film (no window, dummy sound device), its A-V status after the first second:"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ffplay -hide_banner -autoexit -t 60 -stats "$film" 2>&1 \
    | tr '\r' '\n' | awk '{for (i = 1; i <= NF; i++) if ($i == "A-V:") print $(i + 1)}' \
    | awk 'NR > 30 {s += $1; a = ($1 < 0 ? -$1 : $1); sa += a; if (a > m) m = a; n++}
           END {printf "ffplay A-V: mean %.2f ms, mean |A-V| %.2f ms, max |A-V| %.2f ms (%d samples)\n", s / n * 1000, sa / n * 1000, m * 1000, n}'
