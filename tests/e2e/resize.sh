# A resize repaints the screen; a terminal shrunk during the game shows the rows that hold
# the cursor and the game goes on.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

start_pane 80 25 '"$QUORB"'
wait_for_text "$question"
keys n
wait_for_text "$role_menu"
tmux -L "$E2E_SOCKET" resize-window -x 60 -y 10
narrow() { [ "$(pane_row 10)" = "                                    (end)" ]; }
wait_until "the end of the menu in a 60x10 window" narrow
expect_row 1 "                                   m - Monks"
expect_row 4 "                                   s - Samurai"
expect_cursor 43,10
tmux -L "$E2E_SOCKET" resize-window -x 80 -y 25
whole() { [ "$(pane_row 1)" = "$role_menu" ]; }
wait_until "the whole menu in an 80x25 window" whole
expect_row 15 "                                   q - Quit"
expect_cursor 43,16
keys q
expect_end 0
