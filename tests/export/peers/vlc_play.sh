#!/usr/bin/env bash
# Plays a clip in VLC 3 without display or sound card and records what it plays.
# Usage: vlc_play.sh WORK CLIP
# WORK holds the clip and data/vlc/lua/{intf,extensions}; the recording (48 kHz mono s16le) goes
# to WORK/recording.raw and VLC's log to WORK/vlc.log. VLC refuses to run as root, so as root the
# script re-runs itself as an unprivileged user made for the purpose. PulseAudio runs privately
# with a null sink whose monitor is recorded.
set -euo pipefail
work=$1
clip=$2
peer_user=veilcast-peer

if [[ $(id -u) -eq 0 ]]; then
    for attempt in 1 2 3 4 5; do
        id "$peer_user" >/dev/null 2>&1 && break
        useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$peer_user" 2>/dev/null \
            || sleep 1
    done
    id "$peer_user" >/dev/null
    [[ "$0" -ef "$work/vlc_play.sh" ]] || cp "$0" "$work/vlc_play.sh"
    chown -R "$peer_user" "$work"
    if ! runuser -u "$peer_user" -- test -w "$work"; then
        echo "$peer_user cannot reach $work: every folder above it must be open to other users" >&2
        exit 1
    fi
    exec runuser -u "$peer_user" -- bash "$work/vlc_play.sh" "$work" "$clip"
fi

export HOME=$work/home XDG_RUNTIME_DIR=$work/run XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config \
    XDG_CACHE_HOME=$work/cache
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
export PULSE_SERVER=unix:$work/pulse.sock PULSE_SINK=veilcast_null

pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT

pulseaudio -n --daemonize=no --use-pid-file=no --exit-idle-time=-1 --disable-shm=yes \
    -L "module-null-sink sink_name=veilcast_null rate=48000 channels=1 norewinds=1" \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$work/pulse.sock" >"$work/pulse.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null

# The sink plays silence throughout, so it never idles, and rewinds nothing (norewinds above):
# a rewind on a seek or a volume change would take back sound the monitor has already recorded.
# With parec's default latency the first second of sound never reaches the recording.
pacat --raw --format=s16le --rate=48000 --channels=1 --latency-msec=20 /dev/zero &
pids+=($!)
parec --latency-msec=20 -d veilcast_null.monitor --raw --format=s16le --rate=48000 --channels=1 >"$work/recording.raw" &
pids+=($!)
sleep 0.3

timeout 60 cvlc -I dummy '--extraintf=luaintf{intf=veilcast_intf}' --aout=pulse --vout=dummy --no-dbus \
    "$clip" --play-and-exit >"$work/vlc.log" 2>&1
sleep 0.5
