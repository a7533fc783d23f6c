# Keys from the terminal while standard output goes to a file: single keys without echo,
# plain form-feed screens in the file, and the terminal restored.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

start_pane 80 25 '"$QUORB" >"$E2E_DIR/output"'
wait_for_output "$question"
keys n
wait_for_output "$role_menu"
keys q
expect_end 0
expect_blank_pane
[ "$(grep -c "$(printf '^\f$')" "$E2E_DIR/output")" = 2 ] || fail "not two screens in the output"
grep -q "$(printf '\033')" "$E2E_DIR/output" && fail "the output holds an escape character"
exit 0
