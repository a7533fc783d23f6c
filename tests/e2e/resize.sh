# A resize repaints the screen; a terminal shrunk during the game shows the part that fits
# and the game goes on.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

start_pane 80 25 '"$QUORB"'
wait_for_text "$question"
keys n
wait_for_text "$role_menu"
tmux -L "$E2E_SOCKET" resize-window -x 60 -y 10
narrow() { [ "$(pane_row 10)" = "                                   s - Samurai" ]; }
wait_until "the top of the menu in a 60x10 window" narrow
expect_row 1 "Choose the profession from which you draw worshippers."
tmux -L "$E2E_SOCKET" resize-window -x 80 -y 25
wait_for_text "(end)"
expect_row 15 "                                   q - Quit"
expect_cursor 43,16
keys q
expect_end 0
