# A whole seeded game played to its end on the terminal: the final reckoning stays readable
# after the program ends with status 0 and the terminal restored.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

start_pane 80 25 'QUORB_SEED=7 "$QUORB" -p k'
wait_for_text "--more"
# Ignore every request, refuse every sign of favour, go on at every pause, until the end.
tries=$((E2E_DEADLINE * 10))
while ! has_file status; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "the game did not end"
    keys i n Escape
    sleep 0.1
done
expect_end 0
pane_has "Your chosen one scored" || fail "the final reckoning is not left readable"
