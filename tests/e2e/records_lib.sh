# Helpers for the tests of what the records meet on disk: a whole game played in a pane with
# its standard error kept apart, the lines it said, recordings made to order, and helper
# processes that are stopped by their ids on every way out.
# Usage: . lib.sh; . records_lib.sh; records_init "$@".

records_init() {
    e2e_init "$@"
    RECORDS_PIDS=
    trap records_cleanup EXIT
    # A test stopped from outside still goes out through records_cleanup.
    trap 'exit 1' HUP INT PIPE TERM
    games=$XDG_STATE_HOME/quorb/games
    scores=$XDG_DATA_HOME/quorb/scores
    QUORB_SCORES=$(dirname "$QUORB")/quorb-scores
    QUORB_REPLAY=$(dirname "$QUORB")/quorb-replay
}

# own PID: a helper process that the test stops when it ends, however it ends.
own() { RECORDS_PIDS="$RECORDS_PIDS $1"; }

# stop PID: stops one helper process now.
stop() {
    kill "$1" 2>/dev/null
    wait "$1" 2>/dev/null
    RECORDS_PIDS=$(echo "$RECORDS_PIDS" | sed "s/ $1\$//; s/ $1 / /")
}

records_cleanup() {
    for pid in $RECORDS_PIDS; do
        kill "$pid" 2>/dev/null
    done
    # Games that the end of their terminals stops still keep their records: let them, before
    # their folders are removed; one that hangs (the fault a test found) is killed.
    if [ -n "$E2E_SOCKET" ]; then
        tmux -L "$E2E_SOCKET" kill-server 2>/dev/null
        E2E_SOCKET=
        for file in "$E2E_DIR"/pid*; do
            [ -s "$file" ] || continue
            pid=$(cat "$file")
            tries=50
            while kill -0 "$pid" 2>/dev/null && [ "$tries" -gt 0 ]; do
                tries=$((tries - 1))
                sleep 0.1
            done
            kill -s KILL "$pid" 2>/dev/null
        done
    fi
    e2e_cleanup
}

# Fresh state and data folders for the next case.
forget_records() { rm -rf "$XDG_STATE_HOME" "$XDG_DATA_HOME"; }


# The pane with its wrapped rows joined, so that a long line can be looked for whole.
joined_pane_has() { tmux -L "$E2E_SOCKET" capture-pane -p -J | grep -qF -- "$1"; }
wait_for_line() { wait_until "\"$1\" on the screen" joined_pane_has "$1"; }

# hold_lock FILE: another process takes the lock on FILE (making it if need be) and keeps it
# until it is stopped; returns once the lock is held, its process id in $holder.
hold_lock() {
    rm -f "$E2E_DIR/held"
    sh -c 'exec 9>>"$1" && flock -x 9 && : >"$2" && exec sleep 1000' hold "$1" "$E2E_DIR/held" &
    holder=$!
    own "$holder"
    wait_until "the lock on $1 to be taken" test -e "$E2E_DIR/held"
}

# play_to_the_reckoning: keys until the game's last screen is up; the program then keeps the
# game's records and takes no more keys.
play_to_the_reckoning() {
    tries=$((E2E_DEADLINE * 10))
    while ! pane_has "Your chosen one scored"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || fail "the game did not come to its end"
        keys i n Escape
        sleep 0.1
    done
}

# The game every case plays: seeded, a few keys from its end; its process id in "$E2E_DIR/pid".
game='QUORB_SEED=7 started "$QUORB" -p k'

# start_game [COMMAND]: starts the game that COMMAND (as for start_pane; the usual game when
# none is given) starts in a fresh pane, its standard error in "$E2E_DIR/err", and waits for
# its first screen.
start_game() {
    rm -f "$E2E_DIR/err"
    start_pane 80 25 "${1:-$game} 2>'$E2E_DIR/err'"
    wait_for_text "--more"
}

# finish_game: plays the started game to its end and checks that it reached its reckoning.
finish_game() {
    play_to_the_end
    pane_has "Your chosen one scored" || fail "the game was not played to its end"
}

play_game() {
    start_game "$@"
    finish_game
}

# expect_said LINE...: standard error held exactly these lines, in any order (a folder's
# files are met in no set order).
expect_said() {
    [ -e "$E2E_DIR/err" ] || fail "the program's standard error was not kept"
    : >"$E2E_DIR/said"
    for line in "$@"; do
        printf '%s\n' "$line" >>"$E2E_DIR/said"
    done
    sort "$E2E_DIR/said" -o "$E2E_DIR/said"
    sort "$E2E_DIR/err" | cmp -s "$E2E_DIR/said" - ||
        fail "standard error said:
$(cat "$E2E_DIR/err")
and should have said:
$(cat "$E2E_DIR/said")"
}

# expect_said_starting TEXT: standard error held one line, and it begins with TEXT.
expect_said_starting() {
    [ "$(wc -l <"$E2E_DIR/err")" = 1 ] && [ "$(head -c ${#1} "$E2E_DIR/err")" = "$1" ] ||
        fail "standard error said:
$(cat "$E2E_DIR/err")
and should have said one line beginning \"$1\""
}

# count FOLDER PATTERN: how many names in FOLDER match the grep PATTERN.
count() { ls -A "$1" 2>/dev/null | grep -c -- "$2"; }

expect_recordings() {
    [ "$(count "$games" '\.quorb$')" = "$1" ] ||
        fail "not $1 recordings in the games folder: $(ls -A "$games" 2>&1)"
}

expect_score_lines() {
    found=$(cat "$scores" 2>/dev/null | wc -l)
    [ "$found" = "$1" ] || fail "$found score lines, expected $1"
}

# expect_link LINK TARGET: LINK is still a symbolic link, to TARGET.
expect_link() {
    [ -L "$1" ] && [ "$(readlink "$1")" = "$2" ] || fail "$1 is no longer a link to $2"
}

# expect_same FILE COPY: FILE still holds COPY's bytes.
expect_same() { cmp -s "$1" "$2" || fail "$1 was changed"; }

# snapshot FOLDER: what FOLDER holds, one line a thing: name, kind, owner, mode, size, where
# a link points and a regular file's checksum; the same for the same contents.
snapshot() {
    (cd "$1" && find . -mindepth 1 -printf '%P %y %U %m %s %l ' -exec sh -c \
        'if [ -f "$1" ] && [ ! -L "$1" ]; then cksum <"$1"; else echo; fi' sh {} \;) | sort
}

# expect_snapshot FOLDER BEFORE: FOLDER holds what the snapshot in the file BEFORE saw.
expect_snapshot() {
    snapshot "$1" >"$2.after"
    cmp -s "$2" "$2.after" || fail "$1 was changed:
$(diff "$2" "$2.after")"
}

# victim FILE: makes FILE a file of the player's that nothing should touch, and a copy of it
# beside it to compare with.
victim() {
    mkdir -p "$(dirname "$1")"
    printf 'the words of %s, not to be touched\n' "$1" >"$1"
    cp "$1" "$1.copy"
}

# fill_with_recordings FOLDER COUNT START: COUNT small files named as the program names its
# recordings, START-SEED-died.quorb with START as 20301101T000000Z and seeds from 1.
fill_with_recordings() {
    mkdir -p "$1"
    seed=1
    while [ "$seed" -le "$2" ]; do
        echo "recording $seed" >"$1/$3-$seed-died.quorb"
        seed=$((seed + 1))
    done
}

# make_leftover FILE KEYS: FILE becomes what a game killed after KEYS keys leaves: a
# recording without its outcome, of seed 1, started at 2026-12-24T00:00:00Z.
make_leftover() {
    yes in | head -c 4000 | QUORB_SEED=1 QUORB_RECORD="$E2E_DIR/whole.quorb" "$QUORB" -p k \
        >/dev/null 2>&1 || fail "the game for a leftover could not be recorded"
    mkdir -p "$(dirname "$1")"
    awk -v most="$2" '/^outcome /{next} /^key / && ++keys > most {next}
        {sub(/^started .*/, "started 2026-12-24T00:00:00Z")} {print}' \
        "$E2E_DIR/whole.quorb" >"$1"
    rm -f "$E2E_DIR/whole.quorb"
}

# expect_in_step FILE: quorb-replay, where it was built, finds the recording FILE in step.
expect_in_step() {
    if [ -x "$QUORB_REPLAY" ]; then
        "$QUORB_REPLAY" --check "$1" >"$E2E_DIR/check" 2>&1 ||
            fail "$1 is not in step: $(cat "$E2E_DIR/check")"
    fi
}
