# Helpers for the end-to-end tests: each test runs the built program in a pane of its own
# private tmux server, 80x25 unless it asks otherwise, under a plain sh, and waits for what
# it expects by polling the pane until a deadline. Usage: . lib.sh; e2e_init "$@".

set -u

# Seconds a wait may take before the test fails; generous for a loaded machine.
E2E_DEADLINE=${E2E_DEADLINE:-30}

e2e_init() {
    QUORB=$1
    [ -x "$QUORB" ] || { echo "no program at $QUORB"; exit 1; }
    E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/quorb-e2e.XXXXXX")
    E2E_SOCKET=
    trap e2e_cleanup EXIT
    unset QUORB_SEED QUORB_RECORD TMUX
    # Games on a terminal are recorded and scored: never in the real home folder.
    HOME=$E2E_DIR/home XDG_STATE_HOME=$E2E_DIR/state XDG_DATA_HOME=$E2E_DIR/data
    export HOME XDG_STATE_HOME XDG_DATA_HOME
    mkdir -p "$HOME"
}

e2e_cleanup() {
    if [ -n "$E2E_SOCKET" ]; then
        tmux -L "$E2E_SOCKET" kill-server 2>/dev/null
    fi
    rm -rf "$E2E_DIR"
}

fail() {
    echo "FAIL: $*"
    if [ -n "$E2E_SOCKET" ]; then
        echo "--- pane:"
        e2e_pane
        echo "---"
    fi
    exit 1
}

# start_pane COLUMNS ROWS COMMAND: runs COMMAND (sh syntax; "$QUORB" is the program and
# "$E2E_DIR" a directory for files) in a fresh pane. The pane's shell records the terminal mode before and after it, its exit
# status, and the program's process id (the program is started by exec from a shell that
# first writes its own id); then it keeps the pane alive.
start_pane() {
    columns=$1
    rows=$2
    command=$3
    cat >"$E2E_DIR/run.sh" <<SCRIPT
trap true INT
QUORB='$QUORB'
E2E_DIR='$E2E_DIR'
export HOME='$HOME' XDG_STATE_HOME='$XDG_STATE_HOME' XDG_DATA_HOME='$XDG_DATA_HOME'
started() { sh -c 'echo \$\$ >"\$0"; shift; exec "\$@"' '$E2E_DIR/pid' started "\$@"; }
stty -g >'$E2E_DIR/before'
$command
echo \$? >'$E2E_DIR/status.new'
stty -g >'$E2E_DIR/after'
mv '$E2E_DIR/status.new' '$E2E_DIR/status'
stty -echo  # keys sent after the end must not scribble on what the test reads
exec sleep 3600
SCRIPT
    # A fresh socket name each time: reusing one right after kill-server can fail.
    for attempt in 1 2 3; do
        E2E_SOCKET="quorb-e2e-$$-$attempt-$(date +%s%N)"
        if tmux -L "$E2E_SOCKET" -f /dev/null new-session -d -x "$columns" -y "$rows" \
            "sh '$E2E_DIR/run.sh'" 2>/dev/null; then
            return 0
        fi
        sleep 0.2
    done
    E2E_SOCKET=
    fail "tmux would not start a session"
}

e2e_pane() { tmux -L "$E2E_SOCKET" capture-pane -p; }

keys() { tmux -L "$E2E_SOCKET" send-keys "$@"; }

# wait_until DESCRIPTION CONDITION...: polls CONDITION until it holds or the deadline passes.
wait_until() {
    description=$1
    shift
    tries=$((E2E_DEADLINE * 10))
    while ! "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || fail "timed out waiting for $description"
        sleep 0.1
    done
}

pane_has() { e2e_pane | grep -qF -- "$1"; }
wait_for_text() { wait_until "\"$1\" on the screen" pane_has "$1"; }

# The pane's row N (1 = top), trailing blanks removed.
pane_row() { e2e_pane | sed -n "${1}p" | sed 's/ *$//'; }
expect_row() {
    actual=$(pane_row "$1")
    [ "$actual" = "$2" ] || fail "row $1 is \"$actual\", expected \"$2\""
}

# The cursor as COLUMN,ROW counted from 1.
cursor() {
    tmux -L "$E2E_SOCKET" display -p '#{cursor_x} #{cursor_y}' |
        { read -r x y; echo "$((x + 1)),$((y + 1))"; }
}
expect_cursor() {
    actual=$(cursor)
    [ "$actual" = "$1" ] || fail "cursor at $actual, expected $1"
}

# With the screens sent to "$E2E_DIR/output" and only the keys from the terminal:
# wait_for_output waits for TEXT in that file as wait_for_text waits for the pane, and
# expect_blank_pane checks that nothing but the keys went to the terminal.
output_has() { grep -qF -- "$1" "$E2E_DIR/output" 2>/dev/null; }
wait_for_output() { wait_until "\"$1\" in the output" output_has "$1"; }
expect_blank_pane() {
    [ "$(e2e_pane | grep -c .)" = 0 ] || fail "something was written to the terminal"
}

# Ends the pane and its server, so that the next start_pane begins afresh.
end_pane() {
    tmux -L "$E2E_SOCKET" kill-server
    rm -f "$E2E_DIR/status" "$E2E_DIR/pid"
}

has_file() { [ -s "$E2E_DIR/$1" ]; }
program_pid() {
    wait_until "the program's process id" has_file pid
    cat "$E2E_DIR/pid"
}

# Waits for the pane's command to end; checks its status and that the terminal mode is
# back as it was.
expect_end() {
    wait_until "the program to end" has_file status
    status=$(cat "$E2E_DIR/status")
    [ "$status" = "$1" ] || fail "exit status $status, expected $1"
    cmp -s "$E2E_DIR/before" "$E2E_DIR/after" ||
        fail "terminal not restored: $(cat "$E2E_DIR/before") became $(cat "$E2E_DIR/after")"
}

title_row1='quorb: a game of patience for small gods'
question='Shall I pick a deity for you? [ynq]'
role_menu='Choose the profession from which you draw worshippers.'

# play_to_the_end: ignores every request, refuses every sign of favour and goes on at every
# pause until the pane's command has ended.
play_to_the_end() {
    tries=$((E2E_DEADLINE * 10))
    while ! has_file status; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || fail "the game did not end"
        keys i n Escape
        sleep 0.1
    done
}
