# Records where another user can plant things: the user nobody makes links and files in a
# state folder shared by all (mode 1777, as /tmp) and in the player's group-writable folders;
# the player, root and then a user of no privilege, plays a whole game. What the links name
# is left as it was, and what nobody made is refused as another user's. Needs root, to be
# two users; skipped elsewhere. The second argument picks the cases: "refused" (things
# planted in the folders the program checks), "link_above" (a link planted above the games
# folder) or "swap_above" (the games folder swapped for a link while a game is played).
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/records_lib.sh"
if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null; then
    echo "skipped: needs root and setpriv"
    exit 77
fi
cases=${2:-refused}
records_init "$1"
intruder=65534  # nobody
# The unprivileged player: a user id with no account, so none has to be made or removed.
player_of_no_rank=61000
while getent passwd "$player_of_no_rank" >/dev/null || getent group "$player_of_no_rank" >/dev/null; do
    player_of_no_rank=$((player_of_no_rank + 1))
done
# A group the player's folders give write to, and the intruder is in.
crew=$intruder
chmod 0755 "$E2E_DIR"
players=0
if setpriv --reuid="$player_of_no_rank" --regid="$player_of_no_rank" --clear-groups \
    test -x "$E2E_DIR"; then
    players="0 $player_of_no_rank"
    # The build's folder may be closed to others: that player runs a copy of the program.
    if ! setpriv --reuid="$player_of_no_rank" --regid="$player_of_no_rank" --clear-groups \
        test -x "$QUORB"; then
        cp "$QUORB" "$E2E_DIR/quorb"
        QUORB=$E2E_DIR/quorb
    fi
else
    echo "note: $E2E_DIR is closed to other users; root alone plays"
fi

as_intruder() { setpriv --reuid="$intruder" --regid="$intruder" --groups="$crew" "$@"; }
as_player() { setpriv --reuid="$player" --regid="$player" --clear-groups "$@"; }

# A fresh home for the player: state and data folders of its own, under $base.
new_player_home() {
    base=$E2E_DIR/player-$player
    rm -rf "$base"
    mkdir -p "$base/home"
    chown -R "$player:$player" "$base"
    state=$base/state
    data=$base/data
    games=$state/quorb/games
    scores=$data/quorb/scores
    # A folder of the player's that nothing should touch: a file, and more recordings than
    # a games folder keeps, as if from another games folder of the player's.
    mkdir "$base/mine"
    echo 'the player own words' >"$base/mine/file"
    fill_with_recordings "$base/mine" 101 20261101T000000Z
    chown -R "$player:$player" "$base/mine"
    snapshot "$base/mine" >"$E2E_DIR/mine.before"
}
expect_mine_untouched() {
    expect_snapshot "$base/mine" "$E2E_DIR/mine.before"
}
# A folder the player owns, writable by the intruder's group, as the records' folders may be.
crew_folder() {
    as_player mkdir -p "$1"
    chgrp "$crew" "$1"
    chmod 0770 "$1"
}

# lock_down FOLDER...: the player takes the folders back for itself, as it may have done
# after the intruder planted what it did while it could write there.
lock_down() {
    chmod 0700 "$@"
}

# start_as_player, play_as_player: the usual game, played by the player in its own folders.
start_as_player() {
    start_game "started setpriv --reuid=$player --regid=$player --clear-groups env HOME='$base/home' \
XDG_STATE_HOME='$state' XDG_DATA_HOME='$data' QUORB_SEED=7 \"\$QUORB\" -p k"
}
play_as_player() {
    start_as_player
    finish_game
}

refused() {
    # The state folder shared by all; the intruder plants the games folder as a link to the
    # player's folder.
    new_player_home
    as_player mkdir -p "$state/quorb"
    chmod 1777 "$state/quorb"
    as_intruder ln -s "$base/mine" "$games"
    play_as_player
    expect_end 1
    # The folder above the games folder is open to all: refused before a link there is seen.
    expect_said "quorb: this game's recording was not kept: cannot use the folder $state/quorb: others may write to it"
    expect_mine_untouched
    end_pane

    # The intruder makes the games folder itself there.
    new_player_home
    as_player mkdir -p "$state/quorb"
    chmod 1777 "$state/quorb"
    as_intruder mkdir -m 0777 "$games"
    play_as_player
    expect_end 1
    expect_said "quorb: this game's recording was not kept: cannot use the folder $state/quorb: others may write to it"
    [ -z "$(ls -A "$games")" ] || fail "something was put in the intruder's folder: $(ls -A "$games")"
    end_pane

    # The player's own games folder, open to all: refused before anything in it is read.
    new_player_home
    as_player mkdir -p "$games"
    chmod 0777 "$games"
    as_intruder ln -s "$base/mine/file" "$games/.20261224T000000Z-1.99.part"
    play_as_player
    expect_end 1
    expect_said "quorb: this game's recording was not kept: cannot use the folder $games: others may write to it"
    expect_mine_untouched
    end_pane

    # The player's games folder, writable by the intruder's group: a leftover that is a link
    # to the player's file, and one the intruder wrote, are neither read nor removed.
    new_player_home
    crew_folder "$state/quorb"
    crew_folder "$games"
    as_intruder ln -s "$base/mine/file" "$games/.20261224T000000Z-1.99.part"
    make_leftover "$E2E_DIR/leftover" 40
    as_intruder cp "$E2E_DIR/leftover" "$games/.20261224T000000Z-2.99.part"
    lock_down "$state/quorb" "$games"
    play_as_player
    expect_end 1
    expect_said \
        "quorb: cannot finish the recording $games/.20261224T000000Z-1.99.part: it is a symbolic link" \
        "quorb: cannot finish the recording $games/.20261224T000000Z-2.99.part: it belongs to another user"
    expect_mine_untouched
    expect_link "$games/.20261224T000000Z-1.99.part" "$base/mine/file"
    expect_same "$games/.20261224T000000Z-2.99.part" "$E2E_DIR/leftover"
    [ "$(count "$games" '^20261224T000000Z-')" = 0 ] || fail "a leftover was completed: $(ls -A "$games")"
    expect_recordings 1
    end_pane

    # The games folder's lock made by the intruder, open to all that they may use it: the
    # folder is not used.
    new_player_home
    crew_folder "$state/quorb"
    crew_folder "$games"
    as_intruder touch "$games/.lock"
    as_intruder chmod 0666 "$games/.lock"
    lock_down "$state/quorb" "$games"
    play_as_player
    expect_end 1
    expect_said "quorb: this game's recording was not kept: cannot lock the games folder $games/.lock: it belongs to another user"
    expect_recordings 0
    end_pane

    # The score table made by the intruder, and planted as a link to the player's file, in
    # the player's group-writable score folder: never read or written; the player's own
    # table open to all is refused too.
    for planted in file link open; do
        new_player_home
        crew_folder "$data/quorb"
        case $planted in
            file)
                as_intruder sh -c "echo 'the intruder words' >'$scores'"
                why="it belongs to another user" ;;
            link)
                as_intruder ln -s "$base/mine/file" "$scores"
                why="it is a symbolic link" ;;
            open)
                as_player sh -c "echo 'the intruder words' >'$scores'"
                chmod 0666 "$scores"
                why="others may write to it" ;;
        esac
        lock_down "$data/quorb"
        play_as_player
        expect_end 1
        expect_said "quorb: cannot read the score table $scores: $why; the score was not added"
        expect_mine_untouched
        [ "$planted" = link ] || [ "$(cat "$scores")" = "the intruder words" ] ||
            fail "the $planted score table was written"
        expect_recordings 1
        end_pane
    done
}

# What lies above the games folder: a link or a swap there by another user must not lead the
# records into the player's other folders either.

# The state folder itself shared: the intruder plants the program's folder in it, as a link
# to the player's folder.
link_above() {
    new_player_home
    mkdir -p "$state"
    chmod 1777 "$state"
    as_intruder ln -s "$base/mine" "$state/quorb"
    play_as_player
    expect_mine_untouched
    end_pane
}

# The folder above the games folder writable by the intruder's group: once the game has
# begun, the intruder puts the games folder aside and a link to the player's folder in its
# place.
swap_above() {
    new_player_home
    crew_folder "$state/quorb"
    start_as_player
    as_intruder mv "$games" "$state/quorb/aside"
    as_intruder ln -s "$base/mine" "$games"
    finish_game
    expect_mine_untouched
    end_pane
}

case $cases in refused | link_above | swap_above) ;; *) fail "no cases called $cases" ;; esac
for player in $players; do
    "$cases"
done
echo "ok"
