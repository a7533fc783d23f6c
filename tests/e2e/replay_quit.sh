# quorb-replay on a terminal: q ends a replay at once and Ctrl-C as killed by SIGINT, the
# terminal left as it was and the last screen readable; a replay that runs to its end exits
# 0. None of them records a game or adds a score. Usage: replay_quit.sh QUORB-REPLAY RECORDINGS
. "$(dirname "$0")/lib.sh"
e2e_init "$1"
recording="$2/died.quorb"
places="HOME='$E2E_DIR/home' XDG_STATE_HOME='$E2E_DIR/state' XDG_DATA_HOME='$E2E_DIR/data'"
places="$places QUORB_RECORD='$E2E_DIR/recorded'"
the_end='Argh! Your chosen one just died!'

start_pane 80 25 "$places \"\$QUORB\" '$recording'"
wait_for_text 'Deity:   Anhur'
keys q
expect_end 0
pane_has 'Deity:   Anhur' || fail "the last screen is not on the terminal"
! pane_has "$the_end" || fail "q did not stop the replay"
end_pane

start_pane 80 25 "$places \"\$QUORB\" '$recording'"
wait_for_text 'Deity:   Anhur'
keys C-c
expect_end 130
pane_has 'Deity:   Anhur' || fail "the last screen is not on the terminal after Ctrl-C"
end_pane

# Sixty-four times as fast, to its end.
start_pane 80 25 "$places \"\$QUORB\" '$recording'"
wait_for_text "$title_row1"
keys + + + + + +
wait_for_text "$the_end"
expect_end 0
end_pane

[ ! -e "$E2E_DIR/recorded" ] && [ ! -e "$E2E_DIR/state" ] && [ ! -e "$E2E_DIR/data" ] &&
    [ -z "$(ls -A "$E2E_DIR/home")" ] || fail "a replay recorded the game or added a score"
