# Keys from a pipe and output into one: plain text only, a form-feed line before each
# screen that differs from the last, escape sequences decoded, and an ordinary end at the
# end of input.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
out=$E2E_DIR/output
ff=$(printf '\f')

run() {
    keys=$1
    shift
    printf "$keys" | timeout 60 "$QUORB" "$@" >"$out" 2>"$E2E_DIR/errors"
    status=$?
    [ "$status" = 0 ] || fail "status $status for keys '$keys' and options '$*'"
    [ ! -s "$E2E_DIR/errors" ] || fail "standard error got: $(cat "$E2E_DIR/errors")"
    grep -q "$(printf '\033')" "$out" && fail "escape character in the output"
    screens=$(grep -c "^$ff\$" "$out")
}

# Keys that are not valid (a letter, Up, F1, Enter) are skipped; "q" in the menu quits.
run 'x\033[A\033OP\nn\033[1~pq'
[ "$screens" = 2 ] || fail "$screens screens instead of 2"
[ "$(sed -n 1p "$out")" = "$ff" ] || fail "the output does not start with a form-feed line"
[ "$(sed -n 2p "$out")" = "$title_row1" ] || fail "the title is not on the first screen"
[ "$(sed -n 6p "$out")" = "$question" ] || fail "the question is not on row 5"
[ "$(sed -n 7p "$out")" = "$ff" ] || fail "no form feed before the second screen"
[ "$(sed -n 8p "$out")" = "$role_menu" ] || fail "the role menu is not the second screen"
[ "$(sed -n 23p "$out")" = "                                    (end)" ] ||
    fail "the menu's last row is '$(sed -n 23p "$out")'"
[ "$(wc -l <"$out")" = 23 ] || fail "more than two screens of text"

# The end of input ends the game as the quit key would; it never hangs.
run 'n'
[ "$screens" = 2 ] || fail "$screens screens at the end of input instead of 2"
run ''
[ "$screens" = 1 ] || fail "$screens screens for empty input instead of 1"

# Lines printed before the first clear-screen come first, as plain lines.
run '' -a
[ "$(sed -n 1p "$out")" = 'Invalid value "" for -a; valid values are: lnc' ] ||
    fail "the invalid-value line is not first"
[ "$(sed -n 2p "$out")" = "$ff" ] || fail "no form feed after the invalid-value line"

# The usage text is plain text and nothing else.
run 'q' -h
[ "$screens" = 0 ] || fail "a screen was written after the usage text"
[ "$(sed -n 1p "$out")" = "Usage: quorb -a alignment -p profession -D" ] || fail "no usage text"
[ "$(wc -l <"$out")" = 12 ] || fail "the usage text is not twelve lines"
