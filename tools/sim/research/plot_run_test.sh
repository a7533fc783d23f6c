#!/bin/sh
# quorb-sim --plot as a user runs it: plot_run_test.sh PROGRAM PYTHON PLOT_CHECK. The picture
# of a run passes plot_check.py with a series per policy drawn from the run's own CSV rows,
# and that of merged shards is the picture of the one run, byte for byte. A folder that
# cannot take it fails before playing.
set -u
sim=$1
python=$2
check=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/quorb-sim-plot.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }

"$sim" --games 3000 --answer all --plot run.svg --csv run.csv >/dev/null || fail "--plot failed"
"$python" "$check" run.svg run.csv help ignore smite random patient ||
  fail "run.svg did not pass the check"
"$sim" --games 1500 --answer all --save a.tally >/dev/null
"$sim" --games 1500 --seed 1501 --answer all --save b.tally >/dev/null
"$sim" --merge a.tally b.tally --plot merged.svg >/dev/null || fail "--merge --plot failed"
cmp -s run.svg merged.svg || fail "the merged picture differs from the run's"
timeout 20 "$sim" --games 4294967296 --plot /nonexistent/run.svg >/dev/null 2>err
[ $? -eq 1 ] && grep -q "cannot write /nonexistent/run.svg" err || fail "a bad --plot folder: $(cat err)"
echo ok
