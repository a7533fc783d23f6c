# A terminal left non-blocking by another program (perl stands in for it here) does not end
# the game at its first key wait: the game waits for keys and goes on, on the full screen
# and with the screens in a file.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

nonblocking='perl -MFcntl -e "fcntl(STDIN, F_SETFL, fcntl(STDIN, F_GETFL, 0) | O_NONBLOCK) or die"'

start_pane 80 25 "$nonblocking; \"\$QUORB\""
wait_for_text "$question"
keys n
wait_for_text "$role_menu"
keys q
expect_end 0
end_pane

start_pane 80 25 "$nonblocking; \"\$QUORB\" >\"\$E2E_DIR/output\""
wait_for_output "$question"
keys n
wait_for_output "$role_menu"
keys q
expect_end 0
