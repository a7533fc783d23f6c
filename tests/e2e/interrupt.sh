# Ctrl-C at a menu restores the terminal and ends the program as killed by SIGINT, both on
# the full screen and with the screens going to a file and only the keys from the terminal.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

start_pane 80 25 '"$QUORB"'
wait_for_text "$question"
keys n
wait_for_text "$role_menu"
keys C-c
expect_end 130
expect_row 1 "$role_menu"
tmux -L "$E2E_SOCKET" kill-server
rm -f "$E2E_DIR/status"

start_pane 80 25 '"$QUORB" >"$E2E_DIR/output"'
has_question() { grep -qF "$question" "$E2E_DIR/output" 2>/dev/null; }
wait_until "the question in the output" has_question
keys n
has_menu() { grep -qF "$role_menu" "$E2E_DIR/output" 2>/dev/null; }
wait_until "the role menu in the output" has_menu
keys C-c
expect_end 130
[ "$(e2e_pane | grep -c .)" = 0 ] || fail "something was written to the terminal"
