# quorb-replay on a terminal: space holds the replay still until it is typed again, and
# each '.' meanwhile moves it on by one key. Usage: replay_pause.sh QUORB-REPLAY RECORDINGS
. "$(dirname "$0")/lib.sh"
e2e_init "$1"
recording="$2/died.quorb"

# The pane reads the same now as it did a second ago (its keys come 150 ms apart).
holds_still() {
    before=$(e2e_pane)
    sleep 1
    [ "$(e2e_pane)" = "$before" ]
}
# Steps one key at a time until the screen moves on from $held; some keys change nothing
# that shows (a key a prompt does not take).
step_on() {
    for step in 1 2 3 4 5 6 7 8 9 10; do
        keys .
        tries=20
        while [ "$tries" -gt 0 ]; do
            [ "$(e2e_pane)" = "$held" ] || return 0
            tries=$((tries - 1))
            sleep 0.1
        done
    done
    fail "ten steps did not move the replay on"
}

start_pane 80 25 "HOME='$E2E_DIR/home' \"\$QUORB\" '$recording'"
wait_for_text 'Deity:   Anhur'
keys Space
holds_still || holds_still || fail "the replay did not hold still"
! has_file status || fail "the replay ran to its end instead of pausing"
held=$(e2e_pane)
pane_has 'Argh! Your chosen one just died!' && fail "the replay ran to its end"
step_on
held=$(e2e_pane)
holds_still || fail "the replay did not stay paused after a step"
keys Space + + + + + +
wait_for_text 'Argh! Your chosen one just died!'
expect_end 0
