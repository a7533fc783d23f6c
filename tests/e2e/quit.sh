# "q" at the question ends the program with status 0, the terminal as it was found, and
# the last screen readable in the shell.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

start_pane 80 25 '"$QUORB"; echo "after the game"'
wait_for_text "$question"
keys q
wait_for_text "after the game"
expect_end 0
expect_row 1 "$title_row1"
expect_row 5 "$question"
expect_row 6 "after the game"
