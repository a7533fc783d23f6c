# Locks that another program holds when a game ends: on the score table and on the games
# folder. Held on, the program says within moments what it waits for, and Ctrl-C ends the
# wait: the score is not written, one line says so, and the program ends by the signal. Let
# go, the game's end goes through with the score written.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/records_lib.sh"
records_init "$@"
waiting="(Ctrl-C gives up)"
gave_up="gave up waiting for another program to let go of it"

# The score table held: Ctrl-C gives up the score; the recording is kept all the same.
forget_records
mkdir -p "$(dirname "$scores")"
hold_lock "$scores"
start_pane 80 25 "$game"
wait_for_text "--more"
play_to_the_reckoning
wait_for_line "quorb: waiting for another program to let go of $scores $waiting"
keys C-c
expect_end 130
joined_pane_has "quorb: cannot lock $scores: $gave_up; the score was not added" ||
    fail "no line says the score was not added"
[ ! -s "$scores" ] || fail "the score was written: $(cat "$scores")"
expect_recordings 1
end_pane
stop "$holder"

# The games folder's lock held once the game has begun: Ctrl-C leaves the recording for the
# next game to finish, unscored.
forget_records
start_pane 80 25 "$game"
wait_for_text "--more"
hold_lock "$games/.lock"
play_to_the_reckoning
wait_for_line "quorb: waiting for another program to let go of $games/.lock $waiting"
keys C-c
expect_end 130
joined_pane_has "quorb: cannot lock $games/.lock: $gave_up; the recording is left for the next game to finish; the score was not added" ||
    fail "no line says the recording was left and the score not added"
[ ! -s "$scores" ] || fail "the score was written: $(cat "$scores")"
[ "$(count "$games" '\.part$')" = 1 ] || fail "the recording was not left: $(ls -A "$games")"
expect_recordings 0
end_pane
stop "$holder"
# The next game finishes the recording left behind.
play_game
expect_end 0
expect_said
[ "$(count "$games" '\.part$')" = 0 ] || fail "the recording left behind was not finished"
expect_recordings 2
expect_score_lines 1
for recording in "$games"/*.quorb; do
    expect_in_step "$recording"
done
end_pane

# Let go after a moment, before the program says it waits, and after: the game's end goes
# through.
for holding in briefly "until it waits aloud"; do
    forget_records
    mkdir -p "$(dirname "$scores")"
    hold_lock "$scores"
    start_pane 80 25 "$game"
    wait_for_text "--more"
    play_to_the_reckoning
    if [ "$holding" = briefly ]; then
        sleep 1  # the time the lock is held on, not a wait for the program
    else
        wait_for_line "quorb: waiting for another program to let go of $scores $waiting"
    fi
    stop "$holder"
    expect_end 0
    expect_score_lines 1
    expect_recordings 1
    grep -q "recording=$(ls "$games" | grep '\.quorb$')" "$scores" ||
        fail "the score line does not name the recording"
    pane_has "This was your 1st seeded or debug game" || fail "the rank is not shown"
    end_pane
done
echo "ok"
