#!/bin/sh
# quorb-scores as a player runs it: cli_test.sh PROGRAM CASE VERSION SHARED. Each case prints
# what went wrong and exits 1, or exits 0 (77: skipped). SHARED is the machine's table the
# program was built with; the cases list the player's own (--mine) but one, which lists what
# the program finds where the machine has none. The homes are folders of the case's own, never the real
# ones. Listings are compared whole, line by line, blanks and all.
set -u
scores=$1
version=${3:-}
shared=${4:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/quorb-scores-test.XXXXXX")
trap 'chmod -R u+rwx "$work"; rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir home state data
export HOME="$work/home" XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data"
table="$work/data/quorb/scores"

fail() { echo "FAIL: $*"; [ -s err ] && echo "standard error: $(cat err)"; exit 1; }

# expect STATUS MESSAGE: the status of the last run, and its standard error, whole.
expect() {
    [ "$status" -eq "$1" ] || fail "exit status $status, not $1"
    [ "$(cat err)" = "$2" ] || fail "standard error is not: $2"
}

# score TITHE GOD PROFESSION [SEEDED [DEBUG]]: one line of the table, as the game appends it.
score() {
    printf 'version=0.1.0\tended=2026-12-%02dT04:24:51Z\ttithe=%s\tscore=%s0\tending=died' \
        $(($1 % 28 + 1)) "$1" "$1"
    printf '\tturns=1627\tdeepest=23\tgod=%s\talignment=Lawful\tprofession=%s' "$2" "$3"
    printf '\trace=human\tgender=female\tdevotee=%s\trank=Hatamoto\tseed=%s' "$3" "$1"
    printf '\tseeded=%s\tdebug=%s\trecording=20261224T042451Z-%s-died.quorb\n' \
        "${4:-0}" "${5:-0}" "$1"
}

# printed TEXT: standard output of the last run is TEXT, whole (a last line feed aside).
printed() {
    [ "$(cat out)" = "$1" ] || fail "standard output is:
$(cat out)
and not:
$1"
}

# Every line within 80 columns, with its header first.
checkWidth() {
    head -1 out | grep -q '^Rank ' || fail "no header row: $(head -1 out)"
    awk 'length > 80 { exit 1 }' out || fail "a line wider than 80 columns"
}

case $2 in
no_table)
    "$scores" --mine >out 2>err; status=$?
    expect 0 ""
    [ "$(cat out)" = "No scores yet: no game has reached its final reckoning." ] ||
        fail "printed: $(cat out)"
    [ ! -e data/quorb ] || fail "reading made the table's folder"
    ;;
damaged_line)
    mkdir -p data/quorb
    { score 5 Tyr Valkyrie; echo 'this is no score'; score 90 Anhur Wizard; } >"$table"
    "$scores" --mine >out 2>err; status=$?
    expect 0 "quorb-scores: 1 damaged line skipped"
    checkWidth
    listing="Rank Tithe Score Ending God, profession Turns Lvl Seed Date
   1    90   900 died   Anhur, Wizard    1627  23   90 2026-12-07
   2     5    50 died   Tyr, Valkyrie    1627  23    5 2026-12-06"
    printed "$listing"
    score 7 Thoth Wizard | head -c 40 >>"$table"
    "$scores" --mine >out 2>err; status=$?
    expect 0 "quorb-scores: 2 damaged lines skipped"
    printed "$listing"  # the line cut short is not listed
    ;;
count)
    mkdir -p data/quorb
    for tithe in 3 14 15 92 65 35 89 79 32 38 46 26; do
        score "$tithe" Mitra Barbarian
    done >"$table"
    every="Rank Tithe Score Ending God, profession  Turns Lvl Seed Date
   1    92   920 died   Mitra, Barbarian  1627  23   92 2026-12-09
   2    89   890 died   Mitra, Barbarian  1627  23   89 2026-12-06
   3    79   790 died   Mitra, Barbarian  1627  23   79 2026-12-24
   4    65   650 died   Mitra, Barbarian  1627  23   65 2026-12-10
   5    46   460 died   Mitra, Barbarian  1627  23   46 2026-12-19
   6    38   380 died   Mitra, Barbarian  1627  23   38 2026-12-11
   7    35   350 died   Mitra, Barbarian  1627  23   35 2026-12-08
   8    32   320 died   Mitra, Barbarian  1627  23   32 2026-12-05
   9    26   260 died   Mitra, Barbarian  1627  23   26 2026-12-27
  10    15   150 died   Mitra, Barbarian  1627  23   15 2026-12-16
  11    14   140 died   Mitra, Barbarian  1627  23   14 2026-12-15
  12     3    30 died   Mitra, Barbarian  1627  23    3 2026-12-04"
    "$scores" --mine >out 2>err; status=$?
    expect 0 ""
    checkWidth
    printed "$(echo "$every" | head -n 11)"  # ten by default
    "$scores" --mine -n 3 >out 2>err; status=$?
    expect 0 ""
    printed "$(echo "$every" | head -n 4)"
    "$scores" --mine -n 99999 >out 2>err; status=$?
    expect 0 ""
    printed "$every"
    for refused in 0 100000 -1 3x; do
        "$scores" --mine -n "$refused" >out 2>err; status=$?
        [ "$status" -eq 2 ] || fail "-n $refused: exit status $status, not 2"
        [ "$(head -1 err)" = "quorb-scores: -n needs a whole number from 1 to 99999" ] ||
            fail "-n $refused: $(head -1 err)"
        [ ! -s out ] || fail "-n $refused printed a listing"
    done
    ;;
all_marks)
    mkdir -p data/quorb
    {
        score 40 Lugh Knight
        score 70 Lugh Knight 1
        score 50 Brigit Knight 0 1
        score 60 "Manannan Mac Lir" Knight 1 1
    } >"$table"
    "$scores" --mine >out 2>err; status=$?
    expect 0 ""
    # No mark column without --all: the seeded and debug games are left out.
    printed "Rank Tithe Score Ending God, profession Turns Lvl Seed Date
   1    40   400 died   Lugh, Knight     1627  23   40 2026-12-13"
    "$scores" --mine --all >out 2>err; status=$?
    expect 0 ""
    checkWidth
    printed "Rank    Tithe Score Ending God, profession          Turns Lvl Seed Date
   1 S     70   700 died   Lugh, Knight              1627  23   70 2026-12-15
   2 SD    60   600 died   Manannan Mac Lir, Knight  1627  23   60 2026-12-05
   3 D     50   500 died   Brigit, Knight            1627  23   50 2026-12-23
   4       40   400 died   Lugh, Knight              1627  23   40 2026-12-13"
    score 80 Lugh Knight 1 >"$table"
    "$scores" --mine >out 2>err; status=$?
    expect 0 ""
    [ "$(cat out)" = "No scores yet but 1 game of a given seed or in debug mode, which --all lists." ] ||
        fail "only a seeded game: $(cat out)"
    ;;
bad_options)
    for args in "--bogus" "-x" "--all=yes" "table" "-n"; do
        # shellcheck disable=SC2086
        "$scores" --mine $args >out 2>err; status=$?
        [ "$status" -eq 2 ] || fail "$args: exit status $status, not 2"
        [ ! -s out ] || fail "$args: wrote to standard output"
        sed -n 2p err | grep -q '^Usage: quorb-scores ' || fail "$args: no usage after: $(head -1 err)"
    done
    "$scores" --mine --bogus >out 2>err
    [ "$(head -1 err)" = "quorb-scores: unknown option --bogus" ] || fail "--bogus: $(head -1 err)"
    "$scores" --mine -h >out 2>err; status=$?
    expect 0 ""
    "$scores" --mine --help >help 2>err
    cmp -s out help || fail "-h and --help differ"
    ;;
unreadable_table)
    mkdir -p "$table"
    "$scores" --mine >out 2>err; status=$?
    expect 1 "quorb-scores: cannot read the score table $table: Is a directory"
    [ ! -s out ] || fail "a folder for a table: wrote $(cat out)"
    rmdir "$table"
    # A file where its folder should be stops the superuser too.
    mv data/quorb quorb && touch data/quorb
    "$scores" --mine >out 2>err; status=$?
    expect 1 "quorb-scores: cannot read the score table $table: Not a directory"
    rm data/quorb && mv quorb data/quorb
    score 5 Tyr Valkyrie >"$table"
    chmod 000 "$table"
    # The superuser reads it all the same; others must be refused.
    if ! cat "$table" >/dev/null 2>&1; then
        "$scores" --mine >out 2>err; status=$?
        expect 1 "quorb-scores: cannot read the score table $table: Permission denied"
    fi
    chmod 644 "$table"
    chmod 000 data/quorb
    if ! ls data/quorb >/dev/null 2>&1; then
        "$scores" --mine >out 2>err; status=$?
        expect 1 "quorb-scores: cannot read the score table $table: Permission denied"
    fi
    ;;
no_home)
    env -u HOME -u XDG_DATA_HOME "$scores" --mine >out 2>err; status=$?
    expect 1 "quorb-scores: cannot tell where the score table is: neither XDG_DATA_HOME (an absolute path) nor HOME is set"
    env -u HOME XDG_DATA_HOME=data "$scores" --mine >out 2>err; status=$?
    [ "$status" -eq 1 ] || fail "a relative XDG_DATA_HOME was taken"
    mkdir -p home/.local/share/quorb
    score 33 Ptah Wizard >home/.local/share/quorb/scores
    env -u XDG_DATA_HOME "$scores" --mine >out 2>err; status=$?
    expect 0 ""
    printed "Rank Tithe Score Ending God, profession Turns Lvl Seed Date
   1    33   330 died   Ptah, Wizard     1627  23   33 2026-12-06"
    ;;
long_listing)
    mkdir -p data/quorb
    {
        score 12 Tyr Valkyrie
        score 94 Tyr Valkyrie 1 | sed 's|recording=.*|recording=/home/u/my games/at a path.quorb|'
        score 56 Tyr Valkyrie | sed 's|recording=.*|recording=|'
        score 78 Tyr Valkyrie | sed 's|recording=.*|recording=evil\x1b[2J.quorb|'
    } >"$table"
    "$scores" --mine --long >out 2>err; status=$?
    expect 0 ""
    printed "Rank Tithe Score Ending God, profession Turns Lvl Seed Date
   1    78   780 died   Tyr, Valkyrie    1627  23   78 2026-12-23
     evil?[2J.quorb
   2    56   560 died   Tyr, Valkyrie    1627  23   56 2026-12-01
     no recording
   3    12   120 died   Tyr, Valkyrie    1627  23   12 2026-12-13
     20261224T042451Z-12-died.quorb"
    "$scores" --mine --all --long -n 1 >out 2>err; status=$?
    expect 0 ""
    printed "Rank   Tithe Score Ending God, profession Turns Lvl Seed Date
   1 S    94   940 died   Tyr, Valkyrie    1627  23   94 2026-12-11
     /home/u/my games/at a path.quorb"
    ;;
version)
    "$scores" --mine --version >out 2>err; status=$?
    expect 0 ""
    printed "quorb-scores $version"
    "$scores" --mine --version --all table >out 2>err; status=$?
    expect 0 ""
    printed "quorb-scores $version"
    "$scores" --mine --version >/dev/full 2>err; status=$?
    expect 1 "quorb-scores: cannot write standard output: No space left on device"
    ;;
full_output)
    mkdir -p data/quorb
    score 5 Tyr Valkyrie >"$table"
    "$scores" --mine >/dev/full 2>err; status=$?
    expect 1 "quorb-scores: cannot write standard output: No space left on device"
    "$scores" --mine >&- 2>err; status=$?
    expect 1 "quorb-scores: cannot write standard output: Bad file descriptor"
    ;;
no_machine_table)
    if [ -n "$shared" ] && [ -e "$shared" ]; then
        echo "SKIP: this machine has a score table at $shared"
        exit 77
    fi
    mkdir -p data/quorb
    score 33 Ptah Wizard >"$table"
    own="Rank Tithe Score Ending God, profession Turns Lvl Seed Date
   1    33   330 died   Ptah, Wizard     1627  23   33 2026-12-06"
    "$scores" >out 2>err; status=$?
    expect 0 ""
    if [ -n "$shared" ]; then
        printed "No score table for this machine: these are your own games.
$own"
    else
        printed "$own"  # a quorb built without one lists the player's own as ever
    fi
    "$scores" --mine >out 2>err; status=$?
    expect 0 ""
    printed "$own"
    ;;
*)
    fail "no case $2"
    ;;
esac
exit 0
