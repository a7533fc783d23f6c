# A game killed (SIGKILL, nothing to clean up with) leaves its recording behind. Killed at
# the title question, before any god was chosen, the next start removes what it left without
# making a recording of it; killed mid-game, the next start finishes it into a recording.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/records_lib.sh"
records_init "$@"

one_part() { [ "$(count "$games" '\.part$')" = 1 ]; }
# SIGKILL leaves the terminal as the program had it: only the status is checked.
expect_killed() {
    wait_until "the program to end" has_file status
    [ "$(cat "$E2E_DIR/status")" = 137 ] || fail "exit status $(cat "$E2E_DIR/status"), expected 137"
}

# Killed at the title question: what it was recording to is left behind, named for it.
start_pane 80 25 'started "$QUORB"'
wait_for_text "$question"
pid=$(program_pid)
wait_until "the game's recording to be begun" one_part
left=$(ls -A "$games" | grep '\.part$')
case $left in *".$pid.part") ;; *) fail "the recording $left is not named for $pid" ;; esac
kill -s KILL "$pid"
expect_killed
end_pane
[ -e "$games/$left" ] || fail "the killed game left nothing behind"
# The next start removes it and records only its own game, which a "q" ends unbegun.
start_pane 80 25 'started "$QUORB"'
wait_for_text "$question"
pid=$(program_pid)
[ ! -e "$games/$left" ] || fail "the next start did not remove $left"
case $(ls -A "$games" | grep -v '^\.lock$') in *".$pid.part") ;;
    *) fail "not only the new game's recording: $(ls -A "$games")" ;; esac
keys q
expect_end 0
[ "$(ls -A "$games")" = .lock ] || fail "a game that never began left files: $(ls -A "$games")"
end_pane

# Killed mid-game, after a god was chosen: the next start makes a recording of it.
forget_records
start_pane 80 25 'QUORB_SEED=7 started "$QUORB" -p k'
wait_for_text "--more"
keys i n Escape
pid=$(program_pid)
wait_until "the game's recording to be begun" one_part
kill -s KILL "$pid"
expect_killed
end_pane
play_game
expect_end 0
expect_said
[ "$(count "$games" '\.part$')" = 0 ] || fail "the killed game's recording was not finished"
expect_recordings 2
expect_score_lines 1
finished=$(ls "$games" | grep '\.quorb$' | grep -v "^$(sed 's/.*recording=//' "$scores")\$")
case $finished in *-7-interrupted.quorb | *-7-left.quorb) ;;
    *) fail "the killed game was finished as $finished" ;; esac
expect_in_step "$games/$finished"
end_pane
echo "ok"
