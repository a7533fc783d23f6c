# Standard output that cannot be written (a full device, a closed descriptor, a pipe nobody
# reads) stops the program with one line on standard error and status 1; with SIGPIPE left
# to its default, a dead pipe ends it by that signal, quietly.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
errors=$E2E_DIR/errors

expect_failure() {
    what=$1
    reason=$2
    [ "$status" = 1 ] || fail "status $status for $what"
    [ "$(cat "$errors")" = "quorb: cannot write standard output: $reason" ] ||
        fail "message for $what: $(cat "$errors")"
}

printf 'n' | timeout 60 "$QUORB" >/dev/full 2>"$errors"
status=$?
expect_failure "the game into /dev/full" "No space left on device"

# The usage text is written at the end, and checked there.
timeout 60 "$QUORB" -x </dev/null >/dev/full 2>"$errors"
status=$?
expect_failure "the usage text into /dev/full" "No space left on device"

timeout 60 "$QUORB" </dev/null >&- 2>"$errors"
status=$?
expect_failure "a closed standard output" "Bad file descriptor"

# A reader takes the first line and goes; the next screen, after the key that the test
# sends only then, finds the pipe closed. Usage: dead_pipe ignore|default.
dead_pipe() {
    keys=$E2E_DIR/keys
    rm -f "$keys" "$E2E_DIR/closed" "$E2E_DIR/pipe-status"
    mkfifo "$keys"
    (
        if [ "$1" = ignore ]; then trap '' PIPE; fi
        timeout 60 "$QUORB" <"$keys" 2>"$errors"
        echo $? >"$E2E_DIR/pipe-status"
    ) | { head -n 1 >/dev/null; exec 0<&-; : >"$E2E_DIR/closed"; } &
    exec 3>"$keys"
    wait_until "the reader to leave" test -e "$E2E_DIR/closed"
    printf 'n' >&3
    wait_until "the program to end" has_file pipe-status
    exec 3>&-
    wait
    status=$(cat "$E2E_DIR/pipe-status")
}

dead_pipe ignore
expect_failure "a pipe nobody reads, SIGPIPE ignored" "Broken pipe"
dead_pipe default
[ "$status" = 141 ] || fail "status $status for a pipe nobody reads"
[ ! -s "$errors" ] || fail "a message for SIGPIPE: $(cat "$errors")"

# Keys from the terminal, the screens into /dev/full: the terminal is restored as well.
start_pane 80 25 '"$QUORB" >/dev/full 2>"$E2E_DIR/errors"'
expect_end 1
status=1
expect_failure "the game into /dev/full from a terminal" "No space left on device"
