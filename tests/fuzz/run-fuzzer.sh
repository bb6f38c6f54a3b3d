#!/usr/bin/env bash
# Runs one fuzzer for a while: it first runs every input that once made it fail (regressions/NAME),
# its seeds (seeds/NAME) and what earlier runs found (WORK-CORPUS, the only folder it writes to),
# then fuzzes on from them. A crash, a leak, undefined behaviour or a hang fails the run and
# leaves the input in WORK-CORPUS/../NAME-artifacts for regressions/NAME.
#   run-fuzzer.sh FUZZER SECONDS WORK-CORPUS [more libFuzzer options]
set -euo pipefail
fuzzer=$1 seconds=$2 work=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
name=$(basename "$fuzzer")
artifacts="$work/../$name-artifacts/"
mkdir -p "$work" "$artifacts"
seeds=()
for dir in "$here/regressions/$name" "$here/seeds/$name"; do
    [[ -d "$dir" ]] && seeds+=("$dir")
done
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$artifacts" -print_final_stats=1 "$@" "$work" "${seeds[@]}"
