#!/usr/bin/env bash
# Idle cost, in one run: the studio paused on a 1080p film against mpv paused on the same file,
# both under one virtual X display and without a sound device. The 3 s film plays to its end
# and stays there (the studio stops at the end; mpv with --keep-open pauses on the last frame),
# then the CPU of each process is counted over 20 s. Goal: the studio under 1 % of one core.
# Usage: bench/playback_window/idle_vs_mpv.sh [BUILD-DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-${VEILCAST_BUILD_DIR:-$root/build}}
source "$root/bench/playback_window/xvfb_session.sh"

media="$work/film-1080p.mp4"
make_film 3 "$media"

measure_idle() { # name, command...
    local name=$1
    shift
    "$@" >/dev/null 2>&1 &
    local pid=$!
    sleep 8 # start, play the 3 s to the end, settle
    local before after
    before=$(cpu_ticks "$pid")
    sleep 20
    after=$(cpu_ticks "$pid")
    kill -KILL "$pid" 2>/dev/null || true # SDL turns SIGTERM into a quit event
    wait "$pid" 2>/dev/null || true
    awk -v a="$after" -v b="$before" -v hz="$ticks_per_second" -v n="$name" \
        'BEGIN { printf "%-8s CPU while stopped at the end: %.2f %% of one core\n", n, (a - b) / hz / 20 * 100 }'
}

echo "== Idle on $media (3 s, 1920x1080 H.264 + AAC), 20 s counted"
measure_idle studio env VEILCAST_INSTANCE_KEY=bench-idle-$$ "$studio" "$media"
measure_idle mpv mpv --no-config --vo=x11 --ao=null --keep-open=yes "$media"
echo "goal: the studio under 1 % of one core"
