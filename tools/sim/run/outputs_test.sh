#!/bin/sh
# quorb-sim's outputs when something goes wrong: outputs_test.sh PROGRAM CASE. A failed or
# stopped run never costs a file that was already safe, fails before it plays when it can,
# and says so with a status that is not 0. Exits 77 to skip (the full disk needs root).
set -u
sim=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/quorb-sim-outputs.XXXXXX")
cleanup() {
    [ -d "$work/small" ] && umount "$work/small" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1

fail() { echo "FAIL: $*"; [ -s err ] && echo "standard error: $(cat err)"; exit 1; }
expect() {
    [ "$status" -eq "$1" ] || fail "exit status $status, not $1"
    [ "$(cat err)" = "$2" ] || fail "standard error is not: $2"
}
try="Try 'quorb-sim --help'."
# No hidden temporary file of ours may be left in a folder.
# Waits until the run has made its temporary files, and so has its signal handlers.
started() {
    tries=200
    until ls -A | grep -q "^\.$1\."; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || fail "the run never started"
        sleep 0.05
    done
}
no_leftovers() { [ -z "$(ls -A "$1" | grep '^\.')" ] || fail "left behind: $(ls -A "$1")"; }

case $2 in
shared_outputs)
    "$sim" --games 10 --csv same.out --save same.out >out 2>err; status=$?
    expect 2 "$(printf 'quorb-sim: --csv same.out and --save same.out are the same file\n%s' "$try")"
    # One new file under two spellings is still one file.
    "$sim" --games 10 --csv same.out --save ./same.out >out 2>err; status=$?
    expect 2 "$(printf 'quorb-sim: --csv same.out and --save ./same.out are the same file\n%s' "$try")"
    "$sim" --games 10 --csv /dev/stdout >mixed.out 2>err; status=$?
    expect 2 "$(printf 'quorb-sim: --csv /dev/stdout and standard output are the same file\n%s' "$try")"
    "$sim" --games 10 --csv - --save /dev/stdout >mixed.out 2>err; status=$?
    expect 2 "$(printf 'quorb-sim: --save /dev/stdout and standard output are the same file\n%s' "$try")"
    "$sim" --games 10 --csv - --save - >mixed.out 2>err; status=$?
    expect 2 "$(printf 'quorb-sim: --csv - and --save - cannot both go to standard output\n%s' "$try")"
    "$sim" --games 10 --save - >both.out 2>&1; status=$?
    [ "$status" -eq 2 ] || fail "--save - with the report in the same file: status $status"
    grep -q "standard output and standard error, where the report goes, are the same file" both.out ||
        fail "--save - with the report in the same file: $(cat both.out)"
    [ ! -e same.out ] || fail "a refused run wrote same.out"
    "$sim" --games 10 --csv /dev/null --save /dev/null >/dev/null 2>err; status=$?
    expect 0 ""
    [ -c /dev/null ] || fail "/dev/null is no longer a device"
    ;;
fail_fast)
    # Every seed: only a check before the first game can end this at once.
    timeout 20 "$sim" --games 4294967296 --save /nonexistent/run.tally >out 2>err; status=$?
    expect 1 "quorb-sim: cannot write /nonexistent/run.tally: No such file or directory"
    timeout 20 "$sim" --games 4294967296 --csv /nonexistent/rows.csv >out 2>err; status=$?
    expect 1 "quorb-sim: cannot write /nonexistent/rows.csv: No such file or directory"
    [ ! -s out ] || fail "wrote a report"
    ;;
save_to_stdout)
    "$sim" --games 50 --save - >run.tally 2>err; status=$?
    [ "$status" -eq 0 ] || fail "exit status $status"
    head -1 err | grep -q '^quorb-sim: 50 games from seed 1' || fail "the report is not on standard error"
    [ ! -e ./- ] || fail "wrote a file named -"
    "$sim" --games 50 --save direct.tally >/dev/null 2>&1
    cmp -s run.tally direct.tally || fail "--save - differs from --save FILE"
    ;;
report_failure)
    "$sim" --games 10 --csv - --json >/dev/null 2>/dev/full; status=$?
    [ "$status" -eq 1 ] || fail "a report lost on a full standard error: status $status"
    "$sim" --games 10 --csv - --json >/dev/null 2>&-; status=$?
    [ "$status" -eq 1 ] || fail "a report lost on a closed standard error: status $status"
    ;;
full_disk)
    [ "$(id -u)" = 0 ] || exit 77
    mkdir small
    mount -t tmpfs -o size=80k tmpfs small 2>/dev/null || exit 77
    "$sim" --games 1000 --save small/a.tally >/dev/null 2>&1 || fail "no room for one shard"
    "$sim" --games 1000 --seed 1001 --save b.tally >/dev/null 2>&1
    cp small/a.tally a.before
    head -c 40000 /dev/zero >small/filler 2>/dev/null
    "$sim" --merge small/a.tally b.tally --save small/a.tally >out 2>err; status=$?
    expect 1 "quorb-sim: cannot write small/a.tally: No space left on device"
    grep -q '^quorb-sim: 2000 games from seed 1' out || fail "the report was not printed first"
    cmp -s a.before small/a.tally || fail "the failed save changed the file that was there"
    no_leftovers small
    ;;
stopped_run)
    # A shell starts its background jobs with SIGINT ignored; this one is wanted as a
    # terminal would send it. A few seconds' run, so that the rest of it can be played too.
    env --default-signal=INT "$sim" --games 50000 --threads 4 --csv int.csv \
        --save int.tally >out 2>err &
    pid=$!
    started int.tally
    sleep 0.2
    kill -TERM "$pid"
    wait "$pid"; status=$?
    [ "$status" -eq 143 ] || fail "exit status $status, not 143"
    note=$(head -1 out)
    played=$(echo "$note" | sed -n 's/^Stopped by SIGTERM after \([0-9]*\) of 50000 games: .*/\1/p')
    [ -n "$played" ] || fail "the report does not say the run was stopped: $note"
    # Exactly the first games: the same files as a run of that many.
    "$sim" --games "$played" --threads 3 --csv whole.csv --save whole.tally >/dev/null 2>&1
    cmp -s int.csv whole.csv || fail "the rows of a stopped run are not those of its games"
    cmp -s int.tally whole.tally || fail "the tallies of a stopped run are not those of its games"
    no_leftovers .
    # The rest as the note says to play it, merged with the stopped run: the one run.
    rest=$(echo "$note" | sed -n 's/^.*; \(--seed [0-9]* --games [0-9]*\) plays the rest\.$/\1/p')
    [ -n "$rest" ] || fail "the note does not say how to play the rest: $note"
    "$sim" $rest --threads 4 --save rest.tally >/dev/null 2>err || fail "the rest: $rest"
    "$sim" --merge int.tally rest.tally --save merged.tally >merged.out 2>err || fail "the merge"
    "$sim" --games 50000 --threads 4 --save one.tally >one.out 2>err || fail "the one run"
    head -n -2 one.out >expected.out  # but its timing
    cmp -s expected.out merged.out || fail "$rest: not the one run: $(diff expected.out merged.out | head -5)"
    cmp -s one.tally merged.tally || fail "the merged tallies are not the one run's"
    # A stopped shard says the seeds of its part, and the rest of them.
    env --default-signal=INT "$sim" --games 100000000 --shard 2/2 --threads 2 \
        --save shard.tally >out 2>err &
    pid=$!
    started shard.tally
    sleep 0.2
    kill -TERM "$pid"
    wait "$pid"; status=$?
    [ "$status" -eq 143 ] || fail "the shard's exit status $status, not 143"
    played=$(sed -n 's/^Stopped by SIGTERM after \([0-9]*\) of 50000000 games: .*/\1/p' out)
    [ -n "$played" ] || fail "the shard's report does not say it was stopped: $(head -1 out)"
    [ "$(head -1 out)" = "Stopped by SIGTERM after $played of 50000000 games: the figures are those of seeds 50000001-$((50000000 + played)); --seed $((50000001 + played)) --games $((50000000 - played)) plays the rest." ] ||
        fail "the shard's note: $(head -1 out)"
    sed -n 3p out | grep -qx '  shard 2/2 of seeds 1-100000000' || fail "the shard's header: $(head -4 out)"
    ;;
stopped_twice)
    # The second signal ends the run at once, by that signal.
    echo "old" >kept.tally
    env --default-signal=INT "$sim" --games 100000000 --threads 2 --save kept.tally \
        --csv kept.csv >out 2>err &
    pid=$!
    started kept.csv
    # Two kinds, so that the second is not merged into the first while it is pending.
    kill -TERM "$pid"
    kill -INT "$pid"
    wait "$pid"; status=$?
    # Both pending at once, the lower-numbered SIGINT may come first: the second is either.
    [ "$status" -eq 130 ] || [ "$status" -eq 143 ] || fail "exit status $status, not 130 or 143"
    [ "$(cat kept.tally)" = old ] || fail "the old file did not stay"
    [ ! -e kept.csv ] || fail "a half-written CSV was left"
    no_leftovers .
    ;;
*)
    fail "no case $2"
    ;;
esac
