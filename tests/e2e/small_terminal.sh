# A terminal too small for the game gets one line on standard error and status 1 when the
# game would start; the usage text still works there.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

start_pane 70 20 '"$QUORB" -h; "$QUORB" 2>"$E2E_DIR/errors"'
expect_end 1
message="quorb: the terminal is 70x20; the game needs 80x16 or more."
[ "$(cat "$E2E_DIR/errors")" = "$message" ] || fail "message was: $(cat "$E2E_DIR/errors")"
expect_row 1 "Usage: quorb -a alignment -p profession -D"
expect_row 11 "    w = Wizard"
[ "$(e2e_pane | grep -c .)" = 9 ] || fail "the game wrote to the terminal"
