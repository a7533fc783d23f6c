#!/bin/sh
# How fast quorb-replay --check goes: records GAMES games (default 1000) with the game itself,
# seeds 1 to GAMES, each answering as make.py's "hgy" pattern does, then checks them all in
# one run and prints games per second. A measurement, not a test.
# Usage: bench_check.sh QUORB QUORB-REPLAY [GAMES]
set -eu
quorb=$1 replay=$2 games=${3:-1000}
work=$(mktemp -d "${TMPDIR:-/tmp}/quorb-replay-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data"
python3 -c 'import sys; sys.stdout.write("hgy" * 5000)' >"$work/keys"
seed=1
while [ "$seed" -le "$games" ]; do
    QUORB_SEED=$seed QUORB_RECORD="$work/game-$seed.quorb" "$quorb" <"$work/keys" >/dev/null
    seed=$((seed + 1))
done
keys=$(cat "$work"/game-*.quorb | grep -c '^key ')
bytes=$(cat "$work"/game-*.quorb | wc -c)
start=$(date +%s.%N)
"$replay" --check "$work"/game-*.quorb >"$work/checked"
end=$(date +%s.%N)
[ "$(grep -c ': in step$' "$work/checked")" -eq "$games" ] || { echo "not all in step"; exit 1; }
awk -v g="$games" -v k="$keys" -v b="$bytes" -v s="$start" -v e="$end" 'BEGIN {
    t = e - s
    printf "quorb-replay --check: %d games (%d keys, %.1f MB) in %.3f s: %.0f games/s, %.0f keys/s\n",
        g, k, b / 1e6, t, g / t, k / t
}'
