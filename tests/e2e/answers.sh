# A seeded game in which the player answers every prayer and plea in turn with help (or
# grant), ignore and smite, and says yes to a sign of favour: the counters on the status row
# show each answer, and the game reaches its final reckoning.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

start_pane 80 25 'QUORB_SEED=9 "$QUORB" -p s'
wait_for_text "--more"
answered=0
status_row=
tries=$((E2E_DEADLINE * 20))
while ! has_file status; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "the game did not end"
    screen=$(e2e_pane)
    # From the same capture: a second one may already show the next screen.
    case "$screen" in Deity:*) status_row=$(printf '%s\n' "$screen" | sed -n 1p) ;; esac
    row=$(cursor | cut -d, -f2)
    here=$(pane_row "$row")
    above=$(pane_row $((row - 1)))
    case "$here" in
        *--more*) key=Space ;;
        "Show some sign of favor? [yn]"*) key=y ;;
        *)
            case "$above" in
                *\?)
                    # Help (or grant), ignore and smite in turn.
                    case $((answered % 3)) in
                        0) case "$above" in *"[h]elp"*) key=h ;; *) key=g ;; esac ;;
                        1) key=i ;;
                        *) key=s ;;
                    esac
                    answered=$((answered + 1))
                    ;;
                *) sleep 0.05; continue ;;
            esac
            ;;
    esac
    keys "$key"
    # Wait for the screen to move on before reading it again.
    changed() { [ "$(e2e_pane)" != "$screen" ] || has_file status; }
    wait_until "the screen after $key" changed
done
expect_end 0
[ "$answered" -ge 3 ] || fail "only $answered answers were asked for"
pane_has "Your chosen one scored" || fail "no final reckoning"
# The status row as last drawn before the reckoning scrolled it away.
for counter in ans ign pun; do
    echo "$status_row" | grep -q " $counter:[1-9]" || fail "no $counter counted: $status_row"
done
