# Many games ending at once in one games folder that already holds as many recordings as it
# keeps, all started later than these games (a clock set back): every game is scored, and
# every recording the score table names is still there, as are the newest the folder keeps.
# Each game is on a terminal of its own, 16 panes of one window whose keys go to all at once.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/records_lib.sh"
records_init "$@"
panes=16
kept=100

fill_with_recordings "$games" "$kept" 20301101T000000Z
# Each pane waits until its terminal is 80x25 (tmux tells a pane's terminal its size a moment
# after the layout gives it) and then for the word to go, so that the games start alike.
n=1
while [ "$n" -le "$panes" ]; do
    cat >"$E2E_DIR/run-$n.sh" <<SCRIPT
export HOME='$HOME' XDG_STATE_HOME='$XDG_STATE_HOME' XDG_DATA_HOME='$XDG_DATA_HOME'
while [ "\$(stty size)" != "25 80" ]; do sleep 0.1; done
: >'$E2E_DIR/ready-$n'
while [ ! -e '$E2E_DIR/go' ]; do sleep 0.1; done
QUORB_SEED=7 sh -c 'echo \$\$ >"\$0"; exec "\$@"' '$E2E_DIR/pid-$n' '$QUORB' -p k 2>'$E2E_DIR/err-$n'
echo \$? >'$E2E_DIR/status-$n.new'
mv '$E2E_DIR/status-$n.new' '$E2E_DIR/status-$n'
stty -echo
exec sleep 3600
SCRIPT
    n=$((n + 1))
done
E2E_SOCKET="quorb-e2e-$$-together-$(date +%s%N)"
tmux -L "$E2E_SOCKET" -f /dev/null new-session -d -x 323 -y 103 "sh '$E2E_DIR/run-1.sh'" ||
    fail "tmux would not start a session"
n=2
while [ "$n" -le "$panes" ]; do
    tmux -L "$E2E_SOCKET" split-window "sh '$E2E_DIR/run-$n.sh'" || fail "no room for pane $n"
    tmux -L "$E2E_SOCKET" select-layout tiled >/dev/null
    n=$((n + 1))
done
all_ready() { [ "$(ls "$E2E_DIR" | grep -c '^ready-')" = "$panes" ]; }
wait_until "every pane's terminal to be 80x25" all_ready
: >"$E2E_DIR/go"

all_panes_have() {
    for pane in $(tmux -L "$E2E_SOCKET" list-panes -F '#{pane_id}'); do
        tmux -L "$E2E_SOCKET" capture-pane -p -t "$pane" | grep -qF -- "$1" || return 1
    done
}
all_ended() { [ "$(ls "$E2E_DIR" | grep -c '^status-[0-9]*$')" = "$panes" ]; }
wait_until "every game to begin" all_panes_have "--more"
tmux -L "$E2E_SOCKET" set-window-option synchronize-panes on >/dev/null
tries=$((E2E_DEADLINE * 10))
while ! all_ended; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "the games did not end"
    keys i n Escape
    sleep 0.1
done

n=1
while [ "$n" -le "$panes" ]; do
    [ "$(cat "$E2E_DIR/status-$n")" = 0 ] || fail "game $n ended with $(cat "$E2E_DIR/status-$n")"
    [ ! -s "$E2E_DIR/err-$n" ] || fail "game $n said: $(cat "$E2E_DIR/err-$n")"
    n=$((n + 1))
done
expect_score_lines "$panes"
named=$(sed 's/.*recording=//' "$scores" | sort -u)
[ "$(echo "$named" | grep -c .)" = "$panes" ] || fail "the games were not given names of their own"
for name in $named; do
    [ -f "$games/$name" ] || fail "the scored recording $name was removed: $(ls "$games" | grep -v ^2030)"
    expect_in_step "$games/$name"
done
[ "$(count "$games" '^20301101T000000Z-')" = "$kept" ] || fail "a newer recording was removed"
expect_recordings $((kept + panes))
echo "ok"
