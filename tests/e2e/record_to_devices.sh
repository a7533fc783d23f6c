# QUORB_RECORD naming what is not a plain file, with the keys from a pipe: a device is written
# as it is and stays the device; a named pipe carries the whole recording to the program
# that reads it and stays a pipe, or is refused at once when none reads it; a link the user
# made has the file it names replaced and stays a link.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/records_lib.sh"
records_init "$@"

# piped_game RECORD: a whole seeded game, keys from a pipe, recorded to RECORD; its standard
# error in "$E2E_DIR/err"; sets $status.
piped_game() {
    yes in | head -c 40000 | QUORB_SEED=3 QUORB_RECORD=$1 timeout "$E2E_DEADLINE" "$QUORB" -p b \
        >/dev/null 2>"$E2E_DIR/err"
    status=$?
    [ "$status" != 124 ] || fail "the game recorded to $1 did not end"
}

# The same game recorded to a plain file, to compare with; the start time and the times of
# the keys are no part of the comparison.
body() { grep -v '^started ' "$1" | sed 's/^key [0-9]* /key - /'; }
piped_game "$E2E_DIR/plain.quorb"
[ "$status" = 0 ] || fail "the game recorded to a plain file ended with $status"
body "$E2E_DIR/plain.quorb" >"$E2E_DIR/plain.body"
tail -n 1 "$E2E_DIR/plain.body" | grep -q '^outcome ' || fail "the plain recording has no outcome"
expect_whole() {
    body "$1" | cmp -s - "$E2E_DIR/plain.body" || fail "$1 does not hold the whole recording"
}

# A device: root writes to a null device of its own, so that a fault cannot replace the
# machine's /dev/null; /dev/null itself is written by a user who could not replace it.
devices=
if [ "$(id -u)" = 0 ]; then
    mknod "$E2E_DIR/null" c 1 3 2>/dev/null && devices="$E2E_DIR/null"
else
    devices=/dev/null
fi
for device in $devices; do
    piped_game "$device"
    [ "$status" = 0 ] || fail "recording to $device ended with $status: $(cat "$E2E_DIR/err")"
    expect_said
    [ -c "$device" ] && [ "$(stat -c %t:%T "$device")" = 1:3 ] || fail "$device is no longer the null device"
    [ "$(ls -A "$(dirname "$device")" | grep -c '^\.null')" = 0 ] || fail "a file was left beside $device"
done
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
    chmod 0755 "$E2E_DIR"
    yes in | head -c 40000 | QUORB_SEED=3 QUORB_RECORD=/dev/null timeout "$E2E_DEADLINE" \
        setpriv --reuid=65534 --regid=65534 --clear-groups "$QUORB" -p b >/dev/null 2>"$E2E_DIR/err"
    status=$?
    [ "$status" = 0 ] || fail "recording to /dev/null as nobody ended with $status: $(cat "$E2E_DIR/err")"
    expect_said
    [ -c /dev/null ] || fail "/dev/null is no longer a device"
fi

# A named pipe that a program reads: the recording goes through it whole.
pipe=$E2E_DIR/pipe
mkfifo "$pipe"
sh -c 'exec cat "$1"' cat "$pipe" >"$E2E_DIR/through" &
reader=$!
own "$reader"
# Until the reader has come to the pipe, the game says none reads it and writes nothing: the
# test tries again.
tries=$((E2E_DEADLINE * 10))
while :; do
    piped_game "$pipe"
    grep -q 'no program reads from it' "$E2E_DIR/err" || break
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "the reader never came to the pipe"
    sleep 0.1
done
[ "$status" = 0 ] || fail "recording to a pipe ended with $status: $(cat "$E2E_DIR/err")"
expect_said
reader_gone() { [ ! -d "/proc/$reader" ] || grep -q '^[0-9]* ([^)]*) Z' "/proc/$reader/stat"; }
wait_until "the reader to come to the end of the recording" reader_gone
expect_whole "$E2E_DIR/through"
[ -p "$pipe" ] || fail "the pipe is no longer a pipe"
[ "$(ls -A "$E2E_DIR" | grep -c '^\.pipe')" = 0 ] || fail "a file was left beside the pipe"

# A named pipe that nothing reads: refused at once, nothing waits.
piped_game "$pipe"
[ "$status" = 1 ] || fail "recording to a pipe nobody reads ended with $status"
expect_said "quorb: this game's recording was not kept: cannot record the game in $pipe: no program reads from it"
[ -p "$pipe" ] || fail "the unread pipe is no longer a pipe"

# A link the user made, to a file in another folder: that file gets the recording, the link
# stays, and no temporary file is left in either folder.
mkdir "$E2E_DIR/links" "$E2E_DIR/files"
echo "an older recording" >"$E2E_DIR/files/game.quorb"
ln -s ../files/game.quorb "$E2E_DIR/links/game.quorb"
piped_game "$E2E_DIR/links/game.quorb"
[ "$status" = 0 ] || fail "recording through a link ended with $status: $(cat "$E2E_DIR/err")"
expect_said
expect_link "$E2E_DIR/links/game.quorb" ../files/game.quorb
[ -f "$E2E_DIR/files/game.quorb" ] && [ ! -L "$E2E_DIR/files/game.quorb" ] ||
    fail "the file the link names is no longer a plain file"
expect_whole "$E2E_DIR/files/game.quorb"
[ "$(ls -A "$E2E_DIR/links")" = game.quorb ] && [ "$(ls -A "$E2E_DIR/files")" = game.quorb ] ||
    fail "files were left behind: $(ls -A "$E2E_DIR/links" "$E2E_DIR/files")"

# A link the user made to nothing: said so, nothing made where it points.
ln -s "$E2E_DIR/files/none.quorb" "$E2E_DIR/links/none.quorb"
piped_game "$E2E_DIR/links/none.quorb"
[ "$status" = 1 ] || fail "recording through a link to nothing ended with $status"
expect_said "quorb: this game's recording was not kept: cannot record the game in $E2E_DIR/links/none.quorb: it is a symbolic link to nothing"
[ ! -e "$E2E_DIR/files/none.quorb" ] || fail "a file was made through a link to nothing"
echo "ok"
