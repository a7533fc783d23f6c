# Symbolic links planted where the records go: as the score table, the games folder, the
# score folder, the games folder's lock, a leftover of an unfinished game and the names a
# leftover's completion takes. The game is played to its end, what the links name is left
# byte for byte as it was, and one line names each thing refused.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/records_lib.sh"
records_init "$@"
leftover_name=.20261224T000000Z-1.99.part

# The score table a link, to a file and to nothing: never read, written or made through.
for target in "$E2E_DIR/victim" "$E2E_DIR/made-by-the-table"; do
    forget_records
    rm -f "$E2E_DIR/victim" "$E2E_DIR/victim.copy"
    [ "$target" = "$E2E_DIR/victim" ] && victim "$target"
    mkdir -p "$(dirname "$scores")"
    ln -s "$target" "$scores"
    play_game
    expect_end 1
    expect_said "quorb: cannot read the score table $scores: it is a symbolic link; the score was not added"
    expect_link "$scores" "$target"
    if [ "$target" = "$E2E_DIR/victim" ]; then
        expect_same "$target" "$target.copy"
    else
        [ ! -e "$target" ] || fail "a file was made through the score table's link"
    fi
    expect_recordings 1
    end_pane
done

# The games folder a link to another folder: nothing goes into that folder; the game is
# scored all the same, without a recording.
forget_records
victim "$E2E_DIR/elsewhere/file"
fill_with_recordings "$E2E_DIR/elsewhere" 101 20261101T000000Z
snapshot "$E2E_DIR/elsewhere" >"$E2E_DIR/elsewhere.before"
mkdir -p "$(dirname "$games")"
ln -s "$E2E_DIR/elsewhere" "$games"
play_game
expect_end 1
expect_said "quorb: this game's recording was not kept: cannot use the folder $games: it is a symbolic link"
expect_snapshot "$E2E_DIR/elsewhere" "$E2E_DIR/elsewhere.before"
expect_link "$games" "$E2E_DIR/elsewhere"
expect_score_lines 1
end_pane

# The games folder a link to nothing: said so, and nothing made where it points.
forget_records
mkdir -p "$(dirname "$games")"
ln -s "$E2E_DIR/nowhere" "$games"
play_game
expect_end 1
expect_said "quorb: this game's recording was not kept: cannot use the folder $games: it is a symbolic link to nothing"
[ ! -e "$E2E_DIR/nowhere" ] || fail "a folder was made through the games folder's link"
end_pane

# The score table's folder a link: the table it holds is not written.
forget_records
victim "$E2E_DIR/other-data/scores"
mkdir -p "$XDG_DATA_HOME"
ln -s "$E2E_DIR/other-data" "$XDG_DATA_HOME/quorb"
play_game
expect_end 1
expect_said "quorb: cannot use the folder $XDG_DATA_HOME/quorb: it is a symbolic link; the score was not added"
expect_same "$E2E_DIR/other-data/scores" "$E2E_DIR/other-data/scores.copy"
expect_recordings 1
end_pane

# The games folder's lock a link to nothing: nothing made through it; the game is scored,
# unrecorded.
forget_records
mkdir -p "$games"
ln -s "$E2E_DIR/made-by-the-lock" "$games/.lock"
play_game
expect_end 1
expect_said "quorb: this game's recording was not kept: cannot lock the games folder $games/.lock: it is a symbolic link"
[ ! -e "$E2E_DIR/made-by-the-lock" ] || fail "a file was made through the lock's link"
expect_link "$games/.lock" "$E2E_DIR/made-by-the-lock"
expect_score_lines 1
end_pane

# A leftover that is a link: not read, not removed, not followed; this game is kept.
forget_records
victim "$E2E_DIR/victim"
mkdir -p "$games"
ln -s "$E2E_DIR/victim" "$games/$leftover_name"
play_game
expect_end 1
expect_said "quorb: cannot finish the recording $games/$leftover_name: it is a symbolic link"
expect_same "$E2E_DIR/victim" "$E2E_DIR/victim.copy"
expect_link "$games/$leftover_name" "$E2E_DIR/victim"
expect_recordings 1
expect_score_lines 1
end_pane

# A real leftover with links planted at the names its completion would take: it is
# completed under a name of its own, and every link and what it names stays as it was.
forget_records
victim "$E2E_DIR/victim"
make_leftover "$games/$leftover_name" 40
cp "$games/$leftover_name" "$E2E_DIR/leftover.copy"
planted="$leftover_name.whole .$leftover_name.whole .$leftover_name.whole.XXXXXX
20261224T000000Z-1-interrupted.quorb 20261224T000000Z-1-left.quorb"
for name in $planted; do
    ln -s "$E2E_DIR/victim" "$games/$name"
done
play_game
expect_end 0
expect_said
expect_same "$E2E_DIR/victim" "$E2E_DIR/victim.copy"
for name in $planted; do
    expect_link "$games/$name" "$E2E_DIR/victim"
done
[ ! -e "$games/$leftover_name" ] || fail "the leftover was not completed"
completed=$(find "$games" -name '20261224T000000Z-1-*.quorb' -type f)
[ "$(echo "$completed" | grep -c .)" = 1 ] || fail "not one completed leftover: $(ls -A "$games")"
head -n "$(wc -l <"$E2E_DIR/leftover.copy")" "$completed" | cmp -s - "$E2E_DIR/leftover.copy" ||
    fail "the completed recording does not begin with the leftover"
tail -n 1 "$completed" | grep -q '^outcome ' || fail "the completed recording has no outcome"
expect_in_step "$completed"
end_pane

# A damaged leftover with a link at the name it would be set aside as: set aside beside it.
forget_records
victim "$E2E_DIR/victim"
mkdir -p "$games"
printf 'not a recording\n' >"$games/.20261224T000000Z-2.99.part"
ln -s "$E2E_DIR/victim" "$games/.20261224T000000Z-2.99.damaged"
play_game
expect_end 1
expect_said_starting "quorb: kept the damaged recording of a game that ended unfinished as $games/.20261224T000000Z-2.99-2.damaged: "
expect_same "$E2E_DIR/victim" "$E2E_DIR/victim.copy"
expect_link "$games/.20261224T000000Z-2.99.damaged" "$E2E_DIR/victim"
[ "$(cat "$games/.20261224T000000Z-2.99-2.damaged")" = "not a recording" ] ||
    fail "the damaged leftover was not kept as it was"
end_pane
echo "ok"
