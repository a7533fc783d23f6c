# A terminal that cannot place the cursor (TERM=dumb, as in an editor's shell buffer) gets
# the plain screens, one after the other, with single keys from the terminal; a terminal
# type that the terminal database does not know gets one line and status 1.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

start_pane 80 25 'TERM=dumb "$QUORB"'
wait_for_text "$question"
row=$(e2e_pane | grep -n -F -x "$question" | cut -d: -f1)
[ -n "$row" ] || fail "the question is not a row of its own"
expect_row $((row - 4)) "$title_row1"
keys n
wait_for_text "$role_menu"
pane_has "                                    (end)" || fail "the menu is not whole"
keys q
expect_end 0
end_pane

# The usage text needs no terminal type; the game does.
start_pane 80 25 'TERM=no-such-terminal "$QUORB" -x >"$E2E_DIR/usage" 2>&1
TERM=no-such-terminal "$QUORB" 2>"$E2E_DIR/errors"'
expect_end 1
grep -q "^Usage: quorb" "$E2E_DIR/usage" || fail "no usage text with an unknown TERM"
message='quorb: unknown terminal type "no-such-terminal" (check TERM)'
[ "$(cat "$E2E_DIR/errors")" = "$message" ] || fail "message was: $(cat "$E2E_DIR/errors")"
[ "$(e2e_pane | grep -c .)" = 0 ] || fail "the game wrote to the terminal"
