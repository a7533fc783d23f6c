# A word that is not an option prints the usage text into the shell, like any command.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

start_pane 80 25 'echo before; "$QUORB" -x'
expect_end 0
expect_row 1 "before"
expect_row 2 "Usage: quorb -a alignment -p profession -D"
expect_row 3 ""
expect_row 4 "alignment:"
expect_row 12 "    w = Wizard"
[ "$(e2e_pane | grep -c .)" = 10 ] || fail "more than the usage text is on the screen"
