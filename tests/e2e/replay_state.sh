# quorb-replay on a terminal shows where the replay stands: on a terminal a row taller than
# the recording, in the row below the game at all times; on one of the recording's height,
# over its bottom row while paused and for two seconds after a control key, the game's
# screen then drawn again exactly as it was. The end is said on that row, or below the last
# screen. Usage: replay_state.sh QUORB-REPLAY RECORDINGS
. "$(dirname "$0")/lib.sh"
e2e_init "$1"
cp "$2/died.quorb" "$E2E_DIR/died.quorb"
# The same game with a long wait before its 17th key, which stays on the screen for a while
# at a slow speed. The times are no part of the check, so it stays in step.
awk '/^key / { n++; if (n >= 17) $2 += 5000 } { print }' "$2/died.quorb" >"$E2E_DIR/slow.quorb"
keys_hint='space pause  + - speed  . step  q quit'

# The state row: NAME  key N/47  SPEED [paused], the keys at the right end.
state_row() {  # state_row NAME SPEED-AND-PAUSED: a pattern for grep -E
    printf '^%s  key [0-9]+/47  %s +%s$' "$1" "$2" "$(echo "$keys_hint" | sed 's/[.+]/\\&/g')"
}
row_matches() { pane_row "$1" | grep -qE -- "$2"; }
row_differs() { ! row_matches "$1" "$2"; }
wait_for_row() { wait_until "row $1 to match $2" row_matches "$1" "$2"; }
keys_at() { pane_row "$1" | sed 's|.*  key \([0-9]*\)/47 .*|\1|'; }
milliseconds() { echo $(($(date +%s%N) / 1000000)); }

# A row to spare: the state below the game from the start to the end.
start_pane 80 26 "cd '$E2E_DIR' && \"\$QUORB\" died.quorb"
wait_for_text "$title_row1"
wait_for_row 26 "$(state_row died.quorb 1x)"
keys +
wait_for_row 26 "$(state_row died.quorb 2x)"
keys Space
wait_for_row 26 "$(state_row died.quorb '2x  paused')"
at=$(keys_at 26)
keys .
wait_until "a step to key $((at + 1))" row_matches 26 "  key $((at + 1))/47  2x  paused "
keys - - -
wait_for_row 26 "$(state_row died.quorb '1/4x  paused')"
[ "$(e2e_pane | head -25 | grep -c .)" -gt 0 ] || fail "no game on the screen above the state row"
keys Space + + + + + + + + +
wait_for_text 'died.quorb  replay ended: in step (47 keys)'
expect_end 0
# The last screen, the state row at its foot, is left on the terminal.
pane_has 'Your tithe of that is 21 points.' || fail "the last screen is not on the terminal"
e2e_pane | grep -v '^$' | tail -1 | grep -qxF 'died.quorb  replay ended: in step (47 keys)' ||
    fail "the end is not the last row"
end_pane

# The recording's height: over the game's bottom row, then the game's row again.
start_pane 80 25 "cd '$E2E_DIR' && \"\$QUORB\" slow.quorb"
wait_for_row 25 "$(state_row slow.quorb 1x)"  # at the start
keys Space
wait_for_row 25 "$(state_row slow.quorb '1x  paused')"
# Sixteen steps on, the game waits for a key with its prompt on the bottom row.
for step in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16; do
    keys .
    wait_until "step $step" row_matches 25 "  key $step/47  1x  paused "
done
keys - - - -
wait_for_row 25 "$(state_row slow.quorb '1/16x  paused')"
# Playing again, at 1/16 of the pace: its 2 s wait takes 32.
keys Space
wait_for_row 25 "$(state_row slow.quorb 1/16x)"
wait_until "the state row to go" row_differs 25 'space pause'
game=$(e2e_pane)
game_cursor=$(cursor)
[ "$(pane_row 25)" = 'Show some sign of favor? [yn]' ] || fail "the game's bottom row is not its prompt"
sent=$(milliseconds)
keys .  # a control key that changes nothing while playing
wait_for_row 25 "$(state_row slow.quorb 1/16x)"
wait_until "the state row to go again" row_differs 25 'space pause'
gone=$(milliseconds)
[ $((gone - sent)) -ge 2000 ] || fail "the state row went after $((gone - sent)) ms, not 2 s"
[ "$(e2e_pane)" = "$game" ] || fail "the game's screen was not drawn again as it was"
expect_cursor "$game_cursor"
# Paused, the row stays past the two seconds.
keys Space
wait_for_row 25 "$(state_row slow.quorb '1/16x  paused')"
sleep 3
row_matches 25 "$(state_row slow.quorb '1/16x  paused')" || fail "the paused state went"
keys Space + + + + + + + + + +
wait_for_text 'replay ended: in step (47 keys)'
expect_end 0
# Below the last screen, which is the game's own.
e2e_pane | grep -v '^$' | tail -2 | head -1 | grep -qxF 'Your tithe of that is 21 points.' ||
    fail "the end is not right below the last screen"
e2e_pane | grep -v '^$' | tail -1 | grep -qxF 'replay ended: in step (47 keys)' ||
    fail "the end is not the last line"
! pane_has "$keys_hint" || fail "the state row was left on the last screen"
end_pane
