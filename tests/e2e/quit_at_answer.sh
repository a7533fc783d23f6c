# "q" at an answer prompt ends the program at once, with no final reckoning, status 0, the
# terminal restored and the question still readable.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

start_pane 80 25 'QUORB_SEED=9 "$QUORB" -p s'
wait_for_text "--more"
tries=$((E2E_DEADLINE * 20))
until pane_has "Do you want to "; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "no answer prompt came"
    screen=$(e2e_pane)
    keys Space
    changed() { [ "$(e2e_pane)" != "$screen" ] || has_file status; }
    wait_until "the screen to move on" changed
    ! has_file status || fail "the game ended before any request"
done
keys q
expect_end 0
pane_has "Do you want to " || fail "the question is not left readable"
! pane_has "Your chosen one scored" || fail "quitting showed the final reckoning"
