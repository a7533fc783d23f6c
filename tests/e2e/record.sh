# Games on a terminal are recorded and scored: a whole game leaves one recording and one
# score line and says how to watch it again; a file where the state folder should be costs
# the recording, not the game; Ctrl-C keeps what was played; pipes leave nothing behind.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
REPLAY=$(dirname "$QUORB")/quorb-replay
games=$XDG_STATE_HOME/quorb/games
scores=$XDG_DATA_HOME/quorb/scores

play_to_the_end() {
    tries=$((E2E_DEADLINE * 10))
    while ! has_file status; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || fail "the game did not end"
        keys i n Escape
        sleep 0.1
    done
}

count() { ls -A "$1" 2>/dev/null | grep -c "$2"; }

check_in_step() {
    if [ -x "$REPLAY" ]; then
        "$REPLAY" --check "$1" >"$E2E_DIR/check" 2>&1 || fail "not in step: $(cat "$E2E_DIR/check")"
        grep -qF "in step" "$E2E_DIR/check" || fail "the check says: $(cat "$E2E_DIR/check")"
    fi
}

start_pane 80 25 'QUORB_SEED=7 "$QUORB" -p k'
wait_for_text "--more"
play_to_the_end
expect_end 0
pane_has "Your chosen one scored" || fail "the final reckoning is not left readable"
pane_has "This game's seed was 7." || fail "the seed is not shown"
pane_has "Watch it again: quorb-replay $games/" || fail "the replay command is not shown"
pane_has "Your tithe of" && pane_has "is your 1st best of 1 seeded or debug games." || fail "the rank is not shown"
[ "$(count "$games" '\.quorb$')" = 1 ] || fail "not one recording: $(ls -A "$games")"
[ "$(count "$games" '\.part$')" = 0 ] || fail "a temporary file was left: $(ls -A "$games")"
recording=$(ls "$games"/*-7-*.quorb)
tail -n 1 "$recording" | grep -q '^outcome ' || fail "the recording has no outcome"
[ "$(wc -l <"$scores")" = 1 ] || fail "not one score line"
grep -q "seed=7	seeded=1	debug=0	recording=$(basename "$recording")" "$scores" ||
    fail "the score line does not name the game: $(cat "$scores")"
check_in_step "$recording"
end_pane

# Ctrl-C mid-game: the recording ends where the game stood.
start_pane 80 25 'QUORB_SEED=9 "$QUORB" -p s'
wait_for_text "--more"
keys i n Escape i n Escape
keys C-c
expect_end 130
interrupted=$(ls "$games"/*-9-interrupted.quorb) || fail "no recording of the interrupted game"
check_in_step "$interrupted"
[ "$(wc -l <"$scores")" = 1 ] || fail "an interrupted game was scored"
end_pane

# A file where the state folder should be: the game as ever, then one line that says why.
blocked=$E2E_DIR/blocked
mkdir -p "$blocked"
: >"$blocked/quorb"
start_pane 80 25 'XDG_STATE_HOME="$E2E_DIR/blocked" QUORB_SEED=7 "$QUORB" -p k'
wait_for_text "--more"
play_to_the_end
expect_end 1
pane_has "Your chosen one scored" || fail "the game did not play as ever"
pane_has "quorb: cannot make the folder $blocked/quorb/games: Not a d" ||
    fail "no line says why the game was not recorded"
end_pane

# Keys from a pipe: nothing recorded, nothing scored, unless QUORB_RECORD asks.
rm -rf "$XDG_STATE_HOME" "$XDG_DATA_HOME"
yes in | head -c 40000 | QUORB_SEED=3 "$QUORB" -p b >/dev/null 2>&1
[ ! -e "$XDG_STATE_HOME" ] && [ ! -e "$XDG_DATA_HOME" ] || fail "a piped game left files"
yes in | head -c 40000 | QUORB_SEED=3 QUORB_RECORD="$E2E_DIR/piped.quorb" "$QUORB" -p b >/dev/null 2>&1
[ -s "$E2E_DIR/piped.quorb" ] || fail "QUORB_RECORD did not record a piped game"
check_in_step "$E2E_DIR/piped.quorb"
[ ! -e "$XDG_DATA_HOME" ] || fail "a piped game was scored"
echo "ok"
