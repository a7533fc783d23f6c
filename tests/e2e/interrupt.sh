# Ctrl-C at a menu restores the terminal and ends the program as killed by SIGINT.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

start_pane 80 25 '"$QUORB"'
wait_for_text "$question"
keys n
wait_for_text "$role_menu"
keys C-c
expect_end 130
expect_row 1 "$role_menu"
