# Games on a terminal are recorded and scored: a whole game leaves one recording and one
# score line, and below its last screen shows the score list around it and the command that
# watches it again, which runs as printed, from the build tree or from the PATH; a file where
# the state folder should be costs the recording, not the game, and says so; Ctrl-C keeps
# what was played, unscored; pipes leave nothing behind.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
REPLAY=$(dirname "$QUORB")/quorb-replay
[ -x "$REPLAY" ] || fail "no quorb-replay beside $QUORB"
mkdir -p "$E2E_DIR/nothing" "$E2E_DIR/bin"
ln -s "$REPLAY" "$E2E_DIR/bin/quorb-replay"

# fresh NAME: state and data folders of their own for the next games.
fresh() {
    XDG_STATE_HOME=$E2E_DIR/$1/state XDG_DATA_HOME=$E2E_DIR/$1/data
    export XDG_STATE_HOME XDG_DATA_HOME
    games=$XDG_STATE_HOME/quorb/games
    scores=$XDG_DATA_HOME/quorb/scores
}

count() { ls -A "$1" 2>/dev/null | grep -c "$2"; }

# The pane with the lines the terminal wrapped joined again, blank lines left out.
joined() { tmux -L "$E2E_SOCKET" capture-pane -p -J | sed 's/ *$//' | grep -v '^$'; }

# field NAME: the field of the score table's one line.
field() { tr '\t' '\n' <"$scores" | sed -n "s/^$1=//p"; }

# wider WIDTH TEXT: the larger of WIDTH and TEXT's length.
wider() { [ "${#2}" -gt "$1" ] && echo "${#2}" || echo "$1"; }

# The words and the list that the one game of the score table, a seeded one, brings: worked
# out here from its line, column by column, as quorb-scores lays them out.
one_game_list() {
    tithe=$(field tithe) score=$(field score) ending=$(field ending) turns=$(field turns)
    deepest=$(field deepest) seed=$(field seed) day=$(field ended | cut -c1-10)
    name="$(field god), $(field profession)"
    points=points
    [ "$tithe" = 1 ] && points=point
    echo "This was your 1st seeded or debug game: a tithe of $tithe $points."
    format="%4s %-2s %$(wider 5 "$tithe")s %$(wider 5 "$score")s %-$(wider 6 "$ending")s"
    format="$format %-$(wider 15 "$name")s %$(wider 5 "$turns")s %$(wider 3 "$deepest")s"
    format="$format %$(wider 4 "$seed")s %s\n"
    # shellcheck disable=SC2059
    printf "$format" Rank "" Tithe Score Ending "God, profession" Turns Lvl Seed Date
    # shellcheck disable=SC2059
    printf "$format" 1 'S*' "$tithe" "$score" "$ending" "$name" "$turns" "$deepest" "$seed" "$day"
}

# watch COMMAND: runs COMMAND as a player would, in a pane of its own, and checks that it
# plays to the reckoning the game reached, in step.
watch() {
    printf '%s\n' "$1" >"$E2E_DIR/watch.sh"
    start_pane 80 25 'sh "$E2E_DIR/watch.sh"'
    keys + + +  # faster, if it is still playing
    wait_for_text "$reckoning"
    expect_end 0
    end_pane
}

# A seeded game from the build tree, quorb-replay not on the PATH: the one beside quorb.
fresh first
start_pane 80 25 'PATH="$E2E_DIR/nothing" QUORB_SEED=7 "$QUORB" -p k'
wait_for_text "--more"
play_to_the_end
expect_end 0
pane_has "Your chosen one scored" || fail "the final reckoning is not left readable"
[ "$(count "$games" '\.quorb$')" = 1 ] || fail "not one recording: $(ls -A "$games")"
[ "$(count "$games" '\.part$')" = 0 ] || fail "a temporary file was left: $(ls -A "$games")"
recording=$(ls "$games"/*-7-*.quorb)
tail -n 1 "$recording" | grep -q '^outcome ' || fail "the recording has no outcome"
[ "$(wc -l <"$scores")" = 1 ] || fail "not one score line"
grep -q "seed=7	seeded=1	debug=0	recording=$(basename "$recording")" "$scores" ||
    fail "the score line does not name the game: $(cat "$scores")"
watch_it=$(joined | sed -n 's/^Watch it again: //p')
case $watch_it in
"$REPLAY last" | "'$REPLAY' last") ;;
*) fail "the replay command is not the quorb-replay beside quorb: $watch_it" ;;
esac
expected="$(one_game_list)
This game's seed was 7.
Watch it again: $watch_it"
[ "$(joined | tail -n 5)" = "$expected" ] ||
    fail "the lines after the game are not:
$expected"
reckoning=$(joined | grep '^Your chosen one scored' | tail -n 1)
end_pane
watch "$watch_it"

# Ctrl-C mid-game: the recording ends where the game stood, and the game is not scored.
start_pane 80 25 'PATH="$E2E_DIR/nothing" QUORB_SEED=9 "$QUORB" -p s'
wait_for_text "--more"
keys i n Escape i n Escape
keys C-c
expect_end 130
interrupted=$(ls "$games"/*-9-interrupted.quorb) || fail "no recording of the interrupted game"
"$REPLAY" --check "$interrupted" >"$E2E_DIR/check" 2>&1 ||
    fail "not in step: $(cat "$E2E_DIR/check")"
[ "$(wc -l <"$scores")" = 1 ] || fail "an interrupted game was scored"
expected="This game was not scored.
This game's seed was 9.
Watch it again: $watch_it"
[ "$(joined | tail -n 3)" = "$expected" ] || fail "the lines after the game are not:
$expected"
end_pane

# A file where the state folder should be: the game as ever, then one line that says what
# it cost and why.
blocked=$E2E_DIR/blocked
mkdir -p "$blocked"
: >"$blocked/quorb"
start_pane 80 25 'XDG_STATE_HOME="$E2E_DIR/blocked" QUORB_SEED=7 "$QUORB" -p k'
wait_for_text "--more"
play_to_the_end
expect_end 1
pane_has "Your chosen one scored" || fail "the game did not play as ever"
[ "$(joined | tail -n 1)" = "quorb: this game's recording was not kept: cannot make the folder $blocked/quorb/games: Not a directory" ] ||
    fail "no line says why the game was not recorded"
joined | grep -q "^This game's seed was 7\.$" || fail "the seed is not shown"
! joined | grep -q "^Watch it again" || fail "a game without a recording offered a replay"
end_pane

# QUORB_RECORD at a terminal, quorb-replay on the PATH: its name and the recording's path.
fresh second
start_pane 80 25 'PATH="$E2E_DIR/bin" QUORB_RECORD="$E2E_DIR/mine.quorb" QUORB_SEED=7 "$QUORB" -p k'
wait_for_text "--more"
play_to_the_end
expect_end 0
[ "$(joined | tail -n 1)" = "Watch it again: quorb-replay $E2E_DIR/mine.quorb" ] ||
    fail "the replay command is not quorb-replay and the recording's path"
grep -q "	recording=$E2E_DIR/mine.quorb$" "$scores" || fail "the score does not name the recording"
end_pane
PATH="$E2E_DIR/bin:$PATH" sh -c "quorb-replay --check $E2E_DIR/mine.quorb" >"$E2E_DIR/check" 2>&1 ||
    fail "the recording is not in step: $(cat "$E2E_DIR/check")"
grep -qF "in step" "$E2E_DIR/check" || fail "the check says: $(cat "$E2E_DIR/check")"

# Keys from a pipe: nothing recorded, nothing scored, unless QUORB_RECORD asks.
fresh piped
yes in | head -c 40000 | QUORB_SEED=3 "$QUORB" -p b >/dev/null 2>&1
[ ! -e "$XDG_STATE_HOME" ] && [ ! -e "$XDG_DATA_HOME" ] || fail "a piped game left files"
yes in | head -c 40000 | QUORB_SEED=3 QUORB_RECORD="$E2E_DIR/piped.quorb" "$QUORB" -p b >/dev/null 2>&1
[ -s "$E2E_DIR/piped.quorb" ] || fail "QUORB_RECORD did not record a piped game"
"$REPLAY" --check "$E2E_DIR/piped.quorb" >"$E2E_DIR/check" 2>&1 ||
    fail "not in step: $(cat "$E2E_DIR/check")"
[ ! -e "$XDG_DATA_HOME" ] || fail "a piped game was scored"
echo "ok"
