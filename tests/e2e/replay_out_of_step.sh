# quorb-replay on a terminal stops a tampered recording at the key where it goes out of
# step, there on the screen, and says so: on the state row below the game, or below the
# last screen; then on standard error, as --check does, with status 1.
# Usage: replay_out_of_step.sh QUORB-REPLAY RECORDINGS
. "$(dirname "$0")/lib.sh"
e2e_init "$1"
# The third key answers the first question with no in place of yes: the game stands
# elsewhere at the fourth. Another has the check of its seventh key changed.
sed '0,/^key [0-9]* 79 /s/^\(key [0-9]*\) 79 /\1 6e /' "$2/died.quorb" >"$E2E_DIR/key.quorb"
sed '12s/ [0-9a-f]*$/ 00000000/' "$2/died.quorb" >"$E2E_DIR/check.quorb"
the_end='Argh! Your chosen one just died!'
why() { echo "quorb-replay: $1: out of step at key $2 of 47: the game stood elsewhere when it read key $2"; }
# The pane with a line the terminal wrapped joined again.
joined_has() { tmux -L "$E2E_SOCKET" capture-pane -p -J | grep -qxF -- "$1"; }
wait_for_line() { wait_until "the line \"$1\"" joined_has "$1"; }

start_pane 80 26 "cd '$E2E_DIR' && \"\$QUORB\" key.quorb"
wait_for_text 'key.quorb  replay ended: out of step at key 4 of 47'
expect_end 1
wait_for_line "$(why key.quorb 4)"
! pane_has "$the_end" || fail "the replay played on past key 4"
end_pane

start_pane 80 25 "cd '$E2E_DIR' && \"\$QUORB\" check.quorb"
wait_for_line "$(why check.quorb 7)"
expect_end 1
# The last screen is the one the game read its sixth key on, and then the end.
joined() { tmux -L "$E2E_SOCKET" capture-pane -p -J | grep -v '^$'; }
joined | tail -3 | head -1 | grep -qxF -- '--more' ||
    fail "the replay did not stop at the wait for key 7"
joined | tail -2 | head -1 | grep -qxF 'replay ended: out of step at key 7 of 47' ||
    fail "the end is not below the last screen"
! pane_has "$the_end" || fail "the replay played on past key 7"
end_pane
