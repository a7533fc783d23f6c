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
end_pane

start_pane 80 25 '"$QUORB" >"$E2E_DIR/output"'
wait_for_output "$question"
keys n
wait_for_output "$role_menu"
keys C-c
expect_end 130
expect_blank_pane
