# Keys typed in one burst after the quit key never reach the shell: the program discards
# them from the terminal at its end, on the full screen and with the screens in a file.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

# After the program, read whatever waits on the terminal without waiting for more.
leftover='status=$?
stty -g >"$E2E_DIR/left"
stty -icanon min 0 time 0
dd bs=256 count=1 of="$E2E_DIR/leftover" 2>/dev/null
stty "$(cat "$E2E_DIR/left")"
(exit $status)'

for output in terminal file; do
    case $output in
        terminal) start_pane 80 25 "\"\$QUORB\"
$leftover" ;;
        file) start_pane 80 25 "\"\$QUORB\" >\"\$E2E_DIR/output\"
$leftover" ;;
    esac
    case $output in
        terminal) wait_for_text "$question" ;;
        file) wait_for_output "$question" ;;
    esac
    keys "qecho hi" Enter
    expect_end 0
    [ ! -s "$E2E_DIR/leftover" ] || fail "left for the shell ($output): $(cat "$E2E_DIR/leftover")"
    end_pane
    rm -f "$E2E_DIR/leftover"
done
