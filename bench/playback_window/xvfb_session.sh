# Sourced by the window benchmarks: a work folder, one virtual X display for both programs, no
# sound device, and the CPU a process has used. Expects `root` and `build` to be set.
studio="$build/src/veilcast"
work=$(mktemp -d)
trap 'rm -rf "$work"; [[ -n "${xvfb:-}" ]] && kill "$xvfb" 2>/dev/null || true' EXIT

# make_film SECONDS OUT: a 1920 x 1080 H.264 + AAC test film.
make_film() {
    ffmpeg -v error -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=$1" \
        -f lavfi -i "sine=frequency=440:duration=$1" -c:v libx264 -preset veryfast -pix_fmt yuv420p \
        -c:a aac -shortest "$2"
}

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
export DISPLAY=$display
unset QT_QPA_PLATFORM
# A data folder of its own too: a checkpoint left by an earlier run would hold the film at a resume
# question instead of playing it.
export SDL_AUDIODRIVER=dummy XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"

# Clock ticks of a process (user + system) from /proc.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
ticks_per_second=$(getconf CLK_TCK)
