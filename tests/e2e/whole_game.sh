# A whole seeded game played to its end on the terminal: the final reckoning stays readable
# after the program ends with status 0 and the terminal restored.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

start_pane 80 25 'QUORB_SEED=7 "$QUORB" -p k'
wait_for_text "--more"
play_to_the_end
expect_end 0
pane_has "Your chosen one scored" || fail "the final reckoning is not left readable"
