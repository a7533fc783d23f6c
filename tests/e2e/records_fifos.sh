# Named pipes where the records' files should be, as the score table and as a leftover of an
# unfinished game, with no program at the other end and with one that holds it open and
# never writes: the game plays to its end and the program ends at once, one line saying the
# pipe is not a regular file; quorb-scores and quorb-replay end at once as well.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/records_lib.sh"
records_init "$@"
leftover=$games/.20261224T000000Z-1.99.part

# hold_open PIPE: a program that opens PIPE for writing and never writes; set as $holder.
hold_open() {
    sh -c 'exec sleep 1000' >"$1" &
    holder=$!
    own "$holder"
}

# within_deadline NAME COMMAND...: runs COMMAND, its output in "$E2E_DIR/out" and
# "$E2E_DIR/err", and fails when it has not ended by the deadline; sets $status.
within_deadline() {
    name=$1
    shift
    timeout "$E2E_DEADLINE" "$@" >"$E2E_DIR/out" 2>"$E2E_DIR/err"
    status=$?
    [ "$status" != 124 ] || fail "$name waited on the pipe"
}

for writer in none holding; do
    forget_records
    mkdir -p "$(dirname "$scores")"
    mkfifo "$scores"
    [ "$writer" = holding ] && hold_open "$scores"
    play_game
    expect_end 1
    expect_said "quorb: cannot read the score table $scores: it is not a regular file; the score was not added"
    [ -p "$scores" ] || fail "the score table is no longer a pipe"
    expect_recordings 1
    end_pane

    if [ -x "$QUORB_SCORES" ]; then
        # The player's own table, whatever the machine keeps.
        within_deadline quorb-scores "$QUORB_SCORES" --mine
        [ "$status" = 1 ] || fail "quorb-scores --mine ended with $status"
        expect_said "quorb-scores: cannot read the score table $scores: it is not a regular file"
        [ ! -s "$E2E_DIR/out" ] || fail "quorb-scores wrote: $(cat "$E2E_DIR/out")"
    fi
    if [ -x "$QUORB_REPLAY" ]; then
        within_deadline quorb-replay "$QUORB_REPLAY" --mine 1
        [ "$status" = 1 ] || fail "quorb-replay --mine 1 ended with $status"
        expect_said "quorb-replay: cannot read the score table $scores: it is not a regular file"
    fi
    [ "$writer" = holding ] && stop "$holder"

    forget_records
    mkdir -p "$games"
    mkfifo "$leftover"
    [ "$writer" = holding ] && hold_open "$leftover"
    play_game
    expect_end 1
    expect_said "quorb: cannot finish the recording $leftover: it is not a regular file"
    [ -p "$leftover" ] || fail "the leftover is no longer a pipe"
    expect_recordings 1
    expect_score_lines 1
    end_pane
    [ "$writer" = holding ] && stop "$holder"
done
echo "ok"
