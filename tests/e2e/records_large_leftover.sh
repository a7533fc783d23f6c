# A leftover of an unfinished game far larger than memory allows (a sparse file of 8 GiB,
# the program held to 1 GiB of address space): the game is played to its end, one line says
# the leftover was kept aside as damaged, and the file is kept, not deleted.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/records_lib.sh"
records_init "$@"
leftover=$games/.20261224T000000Z-1.99.part
aside=$games/.20261224T000000Z-1.99.damaged
size=8589934592

# The address space allowed, in KiB: room for the program, not for the leftover. A build
# with AddressSanitizer cannot start in it.
most=1048576
(ulimit -v "$most" && "$QUORB" --help >/dev/null 2>&1) ||
    { echo "skipped: the program cannot start in $most KiB"; exit 77; }
mkdir -p "$games"
truncate -s "$size" "$leftover" && [ "$(du -k "$leftover" | cut -f1)" -lt 1024 ] ||
    { echo "skipped: no sparse files here"; exit 77; }
play_game "ulimit -v $most; $game"
expect_end 1
expect_said "quorb: kept the damaged recording of a game that ended unfinished as $aside: it is larger than any game's"
[ ! -e "$leftover" ] || fail "the leftover is still where it was"
[ -f "$aside" ] && [ "$(stat -c %s "$aside")" = "$size" ] || fail "the large leftover was not kept whole"
expect_recordings 1
expect_score_lines 1
end_pane

# The next game leaves it where it was set aside, and says nothing of it.
play_game "ulimit -v $most; $game"
expect_end 0
expect_said
[ "$(stat -c %s "$aside")" = "$size" ] || fail "the leftover set aside was touched"
expect_recordings 2
end_pane
echo "ok"
