#!/usr/bin/env bash
# Side by side, in one run: the studio window against mpv on the same 60 s 1080p H.264 file,
# both under one virtual X display and without a sound device.
#   1. CPU while playing: user+system time over a steady 20 s stretch (after 5 s of start-up), and
#      the resident memory at its end.
#   2. Launch: time from starting the process to the window's first paint (its shell: the
#      picture's area), to the whole window painted (bars, menus and any dialog on offer) and to
#      the first video frame on screen (the studio reports all three), against the whole run of
#      `mpv --no-config --vo=x11 --frames=1` (start, first frame shown, exit).
# Usage: bench/playback_window/window_vs_mpv.sh [BUILD-DIR]
#   VEILCAST_LAUNCH_ONLY=1 skips the CPU part (for quick looks at start-up).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-${VEILCAST_BUILD_DIR:-$root/build}}
source "$root/bench/playback_window/xvfb_session.sh"
now_ms() { date +%s%3N; }

media="$work/film-1080p.mp4"
make_film 60 "$media"

measure_cpu() { # name, command...
    local name=$1
    shift
    "$@" >/dev/null 2>&1 &
    local pid=$!
    sleep 5
    local before
    before=$(cpu_ticks "$pid")
    sleep 20
    local after
    after=$(cpu_ticks "$pid")
    local resident peak
    resident=$(awk '/^VmRSS:/ {print int($2 / 1024)}' "/proc/$pid/status")
    peak=$(awk '/^VmHWM:/ {print int($2 / 1024)}' "/proc/$pid/status")
    # SIGKILL: SDL turns SIGTERM into a quit event the studio never reads.
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    awk -v a="$after" -v b="$before" -v hz="$ticks_per_second" -v n="$name" \
        'BEGIN { printf "%-8s CPU while playing: %.1f %% of one core\n", n, (a - b) / hz / 20 * 100 }'
    printf '%-8s memory after 25 s of playing: %s MiB resident, %s MiB at the peak\n' "$name" "$resident" "$peak"
    echo "$(( after - before ))" >"$work/cpu-$name"
}

if [[ -z "${VEILCAST_LAUNCH_ONLY:-}" ]]; then
    echo "== CPU while playing $media (60 s, 1920x1080 H.264 + AAC)"
    measure_cpu studio env VEILCAST_INSTANCE_KEY=bench-cpu-$$ "$studio" "$media"
    measure_cpu mpv mpv --no-config --vo=x11 --ao=null "$media"
    awk -v s="$(cat "$work/cpu-studio")" -v m="$(cat "$work/cpu-mpv")" \
        'BEGIN { printf "ratio    studio / mpv CPU: %.2f (goal: at most 1.3)\n", s / m }'
fi

echo "== Launch (5 runs each, medians)"
paints=()
wholes=()
frames=()
mpvs=()
bares=()
bare="$build/bench/playback_window/bare_qt_window"
for run in 1 2 3 4 5; do
    log="$work/trace-$run"
    start=$(now_ms)
    VEILCAST_TRACE_STARTUP=1 VEILCAST_INSTANCE_KEY="bench-launch-$$-$run" "$studio" "$media" 2>"$log" &
    pid=$!
    for _ in $(seq 1 300); do
        grep -q first-frame "$log" && break
        sleep 0.05
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    paints+=($(( $(awk '/first-paint/ {print $3}' "$log") - start )))
    whole=$(awk '/window-complete/ {print $3}' "$log")
    [[ -n "$whole" ]] && wholes+=($((whole - start)))
    frames+=($(( $(awk '/first-frame/ {print $3}' "$log") - start )))
    start=$(now_ms)
    mpv --no-config --vo=x11 --ao=null --frames=1 "$media" >/dev/null 2>&1
    mpvs+=($(( $(now_ms) - start )))
    if [[ -x "$bare" ]]; then
        start=$(now_ms)
        "$bare" 2>"$log-bare"
        bares+=($(( $(awk '/first-paint/ {print $3}' "$log-bare") - start )))
    fi
done
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "studio   first paint:  $(median "${paints[@]}") ms   (runs: ${paints[*]}; goal: within 150 ms)"
if ((${#wholes[@]})); then
    echo "studio   whole window: $(median "${wholes[@]}") ms   (runs: ${wholes[*]}; bars, menus and dialogs made and painted after the first paint)"
fi
echo "studio   first frame:  $(median "${frames[@]}") ms   (runs: ${frames[*]})"
echo "mpv      --frames=1:   $(median "${mpvs[@]}") ms   (runs: ${mpvs[*]}; the studio's first frame should be no later)"
if ((${#bares[@]})); then
    echo "bare Qt  first paint:  $(median "${bares[@]}") ms   (runs: ${bares[*]}; an empty Qt Widgets window: the floor here)"
fi
