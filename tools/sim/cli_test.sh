#!/bin/sh
# quorb-sim as a user runs it: cli_test.sh PROGRAM CASE. Each case prints what went wrong
# and exits 1, or exits 0.
set -u
sim=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/quorb-sim-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

fail() { echo "FAIL: $*"; [ -s err ] && echo "standard error: $(cat err)"; exit 1; }

# expect STATUS MESSAGE: the status of the last run, and its standard error, one line.
expect() {
    [ "$status" -eq "$1" ] || fail "exit status $status, not $1"
    [ "$(cat err)" = "$2" ] || fail "standard error is not: $2"
}

case $2 in
bad_option)
    "$sim" --games ten >out 2>err; status=$?
    expect 2 "$(printf "quorb-sim: --games needs a whole number from 1\nTry 'quorb-sim --help'.")"
    [ ! -s out ] || fail "wrote to standard output"
    ;;
version)
    "$sim" --version >out 2>err; status=$?
    expect 0 ""
    grep -qx 'quorb-sim [0-9][0-9.]*' out || fail "--version printed: $(cat out)"
    ;;
full_output)
    "$sim" --games 20 --threads 1 >/dev/full 2>err; status=$?
    expect 1 "quorb-sim: cannot write standard output: No space left on device"
    "$sim" --help >/dev/full 2>err; status=$?
    expect 1 "quorb-sim: cannot write standard output: No space left on device"
    ;;
closed_output)
    "$sim" --games 20 --threads 1 >&- 2>err; status=$?
    expect 1 "quorb-sim: cannot write standard output: Bad file descriptor"
    "$sim" --games 20 --csv rows.csv >&- 2>err; status=$?
    expect 1 "quorb-sim: cannot write standard output: Bad file descriptor"
    ;;
full_csv)
    "$sim" --games 5000 --csv /dev/full >out 2>err; status=$?
    expect 1 "quorb-sim: cannot write /dev/full: No space left on device"
    [ ! -s out ] || fail "printed a report after the rows failed"
    "$sim" --games 5000 --csv - >/dev/full 2>err; status=$?
    expect 1 "quorb-sim: cannot write standard output: No space left on device"
    ;;
csv_rows)
    "$sim" --games 300 --answer help,smite --csv - >rows.csv 2>err; status=$?
    [ "$status" -eq 0 ] || fail "exit status $status"
    grep -q '^quorb-sim: 300 games from seed 1, answers help, smite$' err ||
        fail "the report is not on standard error"
    [ "$(wc -l <rows.csv)" -eq 601 ] || fail "$(wc -l <rows.csv) lines, not a header and 600 rows"
    ;;
merge_shards)
    options="--answer help,patient --by profession"
    "$sim" --games 400 --seed 4294967100 $options --save whole.tally >whole.txt 2>err ||
        fail "the whole run"
    "$sim" --games 250 --seed 4294967100 $options --save a.tally >/dev/null 2>err || fail "a"
    "$sim" --games 150 --seed 54 $options --save b.tally >/dev/null 2>err || fail "b"
    "$sim" --merge b.tally a.tally >merged.txt 2>err; status=$?
    expect 0 ""
    # One run's report ends in a blank line and its timing; merged files have no timing.
    head -n -2 whole.txt >expected.txt
    cmp -s expected.txt merged.txt || fail "merged: $(diff expected.txt merged.txt | head -5)"
    "$sim" --merge whole.tally --json >whole.json 2>err &&
        "$sim" --merge a.tally b.tally --json >merged.json 2>err || fail "--json"
    cmp -s whole.json merged.json || fail "the JSON of the merge differs"
    ;;
refused_files)
    "$sim" --games 100 --save a.tally >/dev/null 2>err || fail "a"
    head -c 2000 a.tally >cut.tally
    "$sim" --merge a.tally cut.tally >out 2>err; status=$?
    expect 1 "quorb-sim: cut.tally is truncated: it lacks its last line"
    [ ! -s out ] || fail "printed a report of a file half read"
    "$sim" --games 100 --seed 101 --answer help --save b.tally >/dev/null 2>err || fail "b"
    "$sim" --merge a.tally b.tally >out 2>err; status=$?
    expect 1 "quorb-sim: cannot merge b.tally with a.tally: it was run with answers help, not patient"
    "$sim" --games 100 --seed 50 --save c.tally >/dev/null 2>err || fail "c"
    "$sim" --merge a.tally c.tally >out 2>err; status=$?
    expect 1 "quorb-sim: cannot merge c.tally with a.tally: their seeds overlap (50-149 and 1-100)"
    "$sim" --merge missing.tally >out 2>err; status=$?
    expect 1 "quorb-sim: missing.tally cannot be read: No such file or directory"
    ;;
*)
    fail "no case $2"
    ;;
esac
exit 0
