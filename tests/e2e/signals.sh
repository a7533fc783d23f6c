# SIGTERM, SIGHUP and the other signals that end a process restore the terminal, leave the
# last screen readable and end the program by that signal; a crash signal restores the
# terminal's modes before it takes its course; Ctrl-Z suspends the program with the terminal
# restored, and fg brings its screen back.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

for signal in TERM HUP USR1 ALRM; do
    start_pane 80 25 'started "$QUORB"'
    wait_for_text "$question"
    pid=$(program_pid)
    kill -s "$signal" "$pid"
    case $signal in TERM) expected=143 ;; HUP) expected=129 ;; USR1) expected=138 ;;
        ALRM) expected=142 ;; esac
    expect_end $expected
    expect_row 5 "$question"
    end_pane
done

# SIGABRT, as abort() sends it (a sanitizer build reports SIGSEGV itself instead).
start_pane 80 25 'ulimit -c 0; started "$QUORB"'
wait_for_text "$question"
keys n
wait_for_text "$role_menu"
kill -s ABRT "$(program_pid)"
expect_end 134
modes=$(tmux -L "$E2E_SOCKET" display -p '#{alternate_on} #{keypad_cursor_flag} #{keypad_flag}')
[ "$modes" = "0 0 0" ] || fail "alternate screen, cursor keys, keypad still on: $modes"
pane_has "$role_menu" && fail "the crash left the game's screen up"
end_pane

# Suspending needs job control, so that the stopped program's group is not orphaned: the
# pane's shell takes it, records the terminal mode while the program is stopped, and brings
# it back when the test says so.
start_pane 80 25 'set -m
"$QUORB"
status=$?
if [ "$status" = 148 ]; then
    stty -g >"$E2E_DIR/suspended"
    while [ ! -e "$E2E_DIR/go" ]; do sleep 0.1; done
    fg >/dev/null
    status=$?
fi
(exit "$status")'
wait_for_text "$question"
keys n
wait_for_text "$role_menu"
keys C-z
wait_until "the program to be suspended" has_file suspended
cmp -s "$E2E_DIR/before" "$E2E_DIR/suspended" || fail "terminal not restored while suspended"
pane_has "$role_menu" && fail "the screen is not given back while suspended"
touch "$E2E_DIR/go"
wait_for_text "$role_menu"
expect_row 2 "                                   a - Archaeologists"
expect_cursor 43,16
keys q
expect_end 0
