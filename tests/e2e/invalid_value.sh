# An invalid value is printed before the title screen and stays readable after the game.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

start_pane 80 25 'echo before; "$QUORB" -a'
wait_for_text "$question"
pane_has "Invalid value" && fail "the message is drawn over by the title screen"
keys q
expect_end 0
expect_row 1 "before"
expect_row 2 'Invalid value "" for -a; valid values are: lnc'
expect_row 3 "$title_row1"
