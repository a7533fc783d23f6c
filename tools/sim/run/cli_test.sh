#!/bin/sh
# quorb-sim as a user runs it: cli_test.sh PROGRAM CASE. Each case prints what went wrong
# and exits 1, or exits 0.
set -u
sim=$1
corpus=$(cd "$(dirname "$0")/../../../fuzz/corpus/tally_file" && pwd)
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
    expect 2 "$(printf "quorb-sim: --games needs a whole number from 1 to 4294967296 (one game per seed)\nTry 'quorb-sim --help'.")"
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
    options="--answer help,patient --by profession,devotee"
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
shard_merge)
    # 10001 games in 1, 2, 7 and 10 shards: all of them merged are the one run's report, JSON
    # and tally file, byte for byte.
    options="--answer help,smite --by devotee --games 10001 --seed 4294962000 --threads 2"
    "$sim" $options --save one.tally --csv one.csv >one.txt 2>err || fail "the one run"
    "$sim" $options --json >one.json 2>err || fail "the one run's JSON"
    head -n -2 one.txt >expected.txt  # merged files have no timing
    for count in 1 2 7 10; do
        rm -f shard*.tally
        head -1 one.csv >rows.csv
        k=1
        while [ "$k" -le "$count" ]; do
            "$sim" $options --shard "$k/$count" --save "shard$k.tally" --csv shard.csv \
                >shard.txt 2>err || fail "shard $k/$count"
            tail -n +2 shard.csv >>rows.csv
            if [ "$count" -gt 1 ]; then
                grep -qx "  shard $k/$count of seeds 4294962000-4294967295 and 0-4704" shard.txt ||
                    fail "the report of shard $k/$count: $(head -3 shard.txt)"
                grep -qx "shard $k $count 4294962000 10001" "shard$k.tally" ||
                    fail "shard$k.tally does not say it is shard $k/$count"
            else
                cmp -s one.tally shard1.tally || fail "shard 1/1 is not the whole run"
            fi
            k=$((k + 1))
        done
        "$sim" --merge shard*.tally --save merged.tally >merged.txt 2>err; status=$?
        expect 0 ""
        cmp -s expected.txt merged.txt ||
            fail "$count shards' report: $(diff expected.txt merged.txt | head -5)"
        cmp -s one.tally merged.tally || fail "$count shards' tally file"
        "$sim" --merge shard*.tally --json >merged.json 2>err || fail "$count shards' JSON"
        cmp -s one.json merged.json || fail "$count shards' JSON differs"
        cmp -s one.csv rows.csv || fail "$count shards' rows in turn are not the one run's"
    done
    # Of the ten, one missing or one twice is refused by the shard's name.
    rm shard3.tally
    "$sim" --merge shard*.tally >out 2>err; status=$?
    expect 1 "quorb-sim: cannot merge the shards of seeds 4294962000-4294967295 and 0-4704: shard 3/10 is missing"
    [ ! -s out ] || fail "printed a report without shard 3"
    cp shard7.tally again.tally
    "$sim" --merge shard*.tally again.tally >out 2>err; status=$?
    expect 1 "quorb-sim: cannot merge again.tally with shard7.tally: both hold shard 7/10 of seeds 4294962000-4294967295 and 0-4704"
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
    expect 1 "quorb-sim: cannot merge c.tally with a.tally: their seeds overlap (50-149 in c.tally, 1-100 in a.tally)"
    "$sim" --merge missing.tally >out 2>err; status=$?
    expect 1 "quorb-sim: cannot read missing.tally: No such file or directory"
    # A named pipe is refused at once, not waited on; a folder says what it is.
    mkfifo pipe.tally
    timeout 10 "$sim" --merge pipe.tally >out 2>err; status=$?
    expect 1 "quorb-sim: cannot read pipe.tally: not a regular file"
    mkdir folder.tally
    "$sim" --merge folder.tally >out 2>err; status=$?
    expect 1 "quorb-sim: cannot read folder.tally: Is a directory"
    # More games than there are seeds, refused before a game is played.
    "$sim" --games 4294967297 >out 2>err; status=$?
    expect 2 "$(printf "quorb-sim: --games needs a whole number from 1 to 4294967296 (one game per seed)\nTry 'quorb-sim --help'.")"
    # Line ends of another system, or a blank line after the last, are the same file.
    sed 's/$/\r/' a.tally >crlf.tally
    { cat a.tally; echo; } >blank.tally
    "$sim" --merge a.tally >plain.txt 2>err || fail "a alone"
    for name in crlf.tally blank.tally; do
        "$sim" --merge "$name" >out 2>err; status=$?
        expect 0 ""
        cmp -s plain.txt out || fail "$name reads as another file"
    done
    ;;
record_best)
    # The same files for any number of threads, and from merged shards of the same seeds.
    export SOURCE_DATE_EPOCH=1798086291
    options="--answer patient,smite -p k"
    mkdir one four merged
    "$sim" --games 300 --seed 4294967200 --threads 1 $options --record-best 4 one >one.txt \
        2>err || fail "one thread"
    "$sim" --games 300 --seed 4294967200 --threads 4 $options --record-best=4 four >four.txt \
        2>err || fail "four threads"
    [ "$(ls one | wc -l)" -eq 8 ] || fail "$(ls one | wc -l) recordings, not 4 of each policy"
    diff -r one four >/dev/null || fail "the recordings differ with the threads"
    ls one/best-patient-001-seed*.quorb >/dev/null 2>&1 || fail "no best-patient-001: $(ls one)"
    grep -qx 'started 2026-12-24T04:24:51Z' one/best-smite-004-*.quorb || fail "the start"
    # The report is that of a run without recordings.
    "$sim" --games 300 --seed 4294967200 --threads 4 $options >plain.txt 2>err || fail "plain"
    [ "$(head -n -1 one.txt)" = "$(head -n -1 plain.txt)" ] || fail "the report changed"
    "$sim" --games 100 --seed 4294967200 $options --save a.tally >/dev/null 2>err || fail "a"
    "$sim" --games 200 --seed 4 $options --save b.tally >/dev/null 2>err || fail "b"
    "$sim" --merge b.tally a.tally --record-best 4 merged >/dev/null 2>err || fail "merged"
    diff -r one merged >/dev/null || fail "the merged shards' recordings differ"
    ;;
record_best_refused)
    # An unusable folder is refused before a game is played: this run would take days.
    : >file
    for folder in missing file; do
        timeout 60 "$sim" --games 4294967296 --record-best 5 $folder >out 2>err; status=$?
        [ "$folder" = file ] && why="Not a directory" || why="No such file or directory"
        expect 1 "quorb-sim: cannot write recordings in $folder: $why"
        [ ! -s out ] || fail "printed a report"
    done
    mkdir best
    for count in 0 101; do
        "$sim" --games 10 --record-best $count best >out 2>err; status=$?
        expect 2 "$(printf "quorb-sim: --record-best needs a number of games from 1 to 100, then a folder\nTry 'quorb-sim --help'.")"
    done
    SOURCE_DATE_EPOCH=soon "$sim" --games 10 --record-best 1 best >out 2>err; status=$?
    expect 1 "quorb-sim: SOURCE_DATE_EPOCH must be a whole number of seconds since 1970"
    # A file of the format before merges, but keeps no best games to record.
    cp "$corpus/format1.tally" old.tally
    "$sim" --merge old.tally >out 2>err; status=$?
    expect 0 ""
    "$sim" --merge old.tally --record-best 1 best >out 2>err; status=$?
    expect 1 "quorb-sim: old.tally keeps no best games for --record-best: it was saved by an older quorb-sim, or merged with such a file"
    [ -z "$(ls best)" ] || fail "wrote recordings: $(ls best)"
    ;;
*)
    fail "no case $2"
    ;;
esac
exit 0
