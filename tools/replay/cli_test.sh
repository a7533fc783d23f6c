#!/bin/sh
# quorb-replay as a user runs it: cli_test.sh PROGRAM RECORDINGS CASE VERSION GAME. Each case
# prints what went wrong and exits 1, or exits 0. No case reads or writes the real home
# folder.
set -u
replay=$1
recordings=$(cd "$2" && pwd)
version=$4
quorb=$5
work=$(mktemp -d "${TMPDIR:-/tmp}/quorb-replay-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export HOME="$work/home" XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data"
export QUORB_RECORD="$work/never-written"
unset QUORB_SEED

fail() {
    echo "FAIL: $*"
    [ -s out ] && echo "standard output: $(cat out)"
    [ -s err ] && echo "standard error: $(cat err)"
    exit 1
}

# expect STATUS MESSAGE: the status of the last run, and its standard error.
expect() {
    [ "$status" -eq "$1" ] || fail "exit status $status, not $1"
    [ "$(cat err)" = "$2" ] || fail "standard error is not: $2"
}

# A recording of ours with one line changed by a sed expression.
# one_game_kept SEEDED: a games folder holding died.quorb under its own name, and a score
# table of one line naming it, of a seeded game (1) or not (0).
one_game_kept() {
    games="$XDG_STATE_HOME/quorb/games"
    name=20261224T042451Z-215-died.quorb
    mkdir -p "$games" "$XDG_DATA_HOME/quorb"
    chmod 700 "$HOME" "$XDG_STATE_HOME" "$XDG_STATE_HOME/quorb" "$games" \
        "$XDG_DATA_HOME" "$XDG_DATA_HOME/quorb" 2>/dev/null
    cp "$recordings/died.quorb" "$games/$name"
    printf 'version=%s\tended=2026-12-24T04:24:51Z\ttithe=21\tscore=215\tending=died' \
        "$version" >"$XDG_DATA_HOME/quorb/scores"
    printf '\tturns=177\tdeepest=4\tgod=Crom\talignment=Lawful\tprofession=Priest' \
        >>"$XDG_DATA_HOME/quorb/scores"
    printf '\trace=human\tgender=female\tdevotee=Priest\trank=Aspirant\tseed=1' \
        >>"$XDG_DATA_HOME/quorb/scores"
    printf '\tseeded=%s\tdebug=0\trecording=%s\n' "$1" "$name" >>"$XDG_DATA_HOME/quorb/scores"
}

edited() { sed "$1" "$recordings/died.quorb" >"$2"; }

usage="Usage: quorb-replay [--all] [--mine] FILE|N|last
       quorb-replay --cast OUT [--all] [--mine] FILE|N|last
       quorb-replay --html OUT [--all] [--mine] FILE|N|last
       quorb-replay --check [--all] [--mine] FILE|N|last..."

case $3 in
recordings)
    # Every recording kept with the tests still plays as it was played: a change to any
    # rule of the game that they pass through shows here.
    "$replay" --check "$recordings"/*.quorb >out 2>err; status=$?
    cat out
    expect 0 ""
    [ "$(grep -c ': in step$' out)" -eq "$(ls "$recordings"/*.quorb | wc -l)" ] ||
        fail "not one line in step for each recording"
    [ "$(ls "$recordings"/*.quorb | wc -l)" -ge 7 ] || fail "recordings are missing"
    ;;
bad_files)
    : >empty.quorb
    head -c 300 "$recordings/died.quorb" >truncated.quorb
    sed '$d' "$recordings/died.quorb" >no-outcome.quorb
    edited '9s/ [0-9a-f]*$/ 12zz34/' damaged.quorb
    printf 'quorb-recording 1\n\000\001\377\376 binary\n' >binary.quorb
    head -c 2000 /dev/urandom >random.quorb
    edited 's/^version .*/version 0.0.1/' other-version.quorb
    edited 's/^quorb-recording 1$/quorb-recording 7/' other-format.quorb
    mkdir folder.quorb
    while IFS='|' read -r file message; do
        "$replay" --check "$file" >out 2>err; status=$?
        expect 1 "quorb-replay: $message"
        [ ! -s out ] || fail "$file: wrote to standard output"
    done <<TABLE
empty.quorb|empty.quorb: empty
truncated.quorb|truncated.quorb: truncated: its last line is cut short
no-outcome.quorb|no-outcome.quorb: truncated: it has no outcome line
damaged.quorb|damaged.quorb: line 9: not a key line
binary.quorb|binary.quorb: line 2: the version is missing
random.quorb|random.quorb: not a quorb recording
other-version.quorb|other-version.quorb: recorded by quorb 0.0.1, which this quorb-replay $version cannot play again
other-format.quorb|other-format.quorb: a recording in format 7, which this quorb cannot read (it reads format 1)
folder.quorb|cannot read folder.quorb: Is a directory
missing.quorb|cannot read missing.quorb: No such file or directory
TABLE
    # One bad file among good ones: refused before any is played, nothing on standard output.
    "$replay" --check "$recordings/died.quorb" missing.quorb "$recordings/quit.quorb" \
        empty.quorb >out 2>err; status=$?
    expect 1 "$(printf 'quorb-replay: cannot read missing.quorb: No such file or directory\nquorb-replay: empty.quorb: empty')"
    [ ! -s out ] || fail "wrote to standard output"
    # Playing one is refused the same way, before the terminal is touched.
    "$replay" truncated.quorb >out 2>err </dev/null; status=$?
    expect 1 "quorb-replay: truncated.quorb: truncated: its last line is cut short"
    "$replay" --cast out.cast folder.quorb >out 2>err; status=$?
    expect 1 "quorb-replay: cannot read folder.quorb: Is a directory"
    [ ! -e out.cast ] || fail "--cast wrote a cast of nothing"
    ;;
out_of_step)
    # The second key answers the first question with no in place of yes: the game goes
    # elsewhere, which the check of a later key wait shows.
    edited '0,/^key [0-9]* 79 /s/^\(key [0-9]*\) 79 /\1 6e /' key.quorb
    edited '12s/ [0-9a-f]*$/ 00000000/' check.quorb
    edited 's/^outcome died score=215 /outcome died score=216 /' outcome.quorb
    edited 's/^version .*/version 0.0.1/;12s/ [0-9a-f]*$/ 00000000/' old.quorb
    "$replay" --check key.quorb check.quorb outcome.quorb "$recordings/died.quorb" >out 2>err
    status=$?
    expect 1 ""
    [ "$(cat out)" = "key.quorb: out of step at key 4 of 47: the game stood elsewhere when it read key 4
check.quorb: out of step at key 7 of 47: the game stood elsewhere when it read key 7
outcome.quorb: out of step at the end: it ended died, score 215, tithe 21, 177 turns, level 4, not died, score 216, tithe 21, 177 turns, level 4
$recordings/died.quorb: in step" ] || fail "--check printed otherwise"
    # Played (here to a pipe, six +s making it 64 times as fast), it stops where it goes out
    # of step and says the same, another version named. Its screens are the game's given
    # the six keys before and then no more.
    printf '++++++' | "$replay" check.quorb >out 2>err; status=$?
    expect 1 "quorb-replay: check.quorb: out of step at key 7 of 47: the game stood elsewhere when it read key 7"
    ! grep -q 'Argh! Your chosen one just died!' out || fail "the replay played on to its end"
    python3 -c 'import sys
keys = [line.split()[2] for line in open(sys.argv[1]) if line.startswith("key ")]
sys.stdout.buffer.write(bytes.fromhex("".join(keys[:6])))' check.quorb >keys
    env -u QUORB_RECORD QUORB_SEED=1 "$quorb" <keys >game.out 2>/dev/null
    cmp -s out game.out || fail "the replay did not stop at key 7: $(diff out game.out | head)"
    printf '++++++' | "$replay" old.quorb >out 2>err; status=$?
    expect 1 "quorb-replay: old.quorb: out of step at key 7 of 47: the game stood elsewhere when it read key 7 (recorded by quorb 0.0.1, replayed by $version)"
    "$replay" --cast out.cast key.quorb >out 2>err; status=$?
    expect 1 "quorb-replay: key.quorb: out of step at key 4 of 47: the game stood elsewhere when it read key 4 (the cast shows it so)"
    [ -s out.cast ] || fail "the cast of a replay out of step was not written"
    ;;
plain)
    # To a pipe the replay plays as the game writes to a pipe: a form feed before each
    # screen that changed, the last one the game's end. It records nothing, scores nothing.
    "$replay" "$recordings/left.quorb" </dev/null >out 2>err; status=$?
    expect 0 ""
    [ "$(grep -c "$(printf '\f')" out)" -gt 20 ] || fail "too few screens"
    # The game itself, given the recording's seed and keys, writes the same screens.
    python3 -c 'import sys
for line in open(sys.argv[1]):
    if line.startswith("key "):
        sys.stdout.buffer.write(bytes.fromhex(line.split()[2]))' "$recordings/left.quorb" >keys
    env -u QUORB_RECORD QUORB_SEED=2 "$quorb" <keys >game.out 2>err || fail "the game failed"
    cmp -s out game.out || fail "the replay's screens differ from the game's: $(diff out game.out | head)"
    [ ! -e "$QUORB_RECORD" ] && [ ! -e "$XDG_STATE_HOME" ] && [ ! -e "$XDG_DATA_HOME" ] ||
        fail "the replay recorded or scored: $(find "$work" -newer "$recordings" -print)"
    ;;
ranks)
    # --check takes ranks and last as a replay does; a rank past the ordinary games points
    # to --all.
    # Ranks of the player's own table (--mine), whatever the machine keeps.
    one_game_kept 1
    apart="quorb-scores --mine has no rank 1: it ranks 0 games (1 seeded or debug game is ranked with --all)"
    "$replay" --mine 1 </dev/null >out 2>err; status=$?
    expect 1 "quorb-replay: $apart"
    "$replay" --check --mine 1 >out 2>err; status=$?
    expect 1 "quorb-replay: $apart"
    [ ! -s out ] || fail "--check 1 wrote to standard output"
    "$replay" --check --all --mine 1 last "$recordings/quit.quorb" >out 2>err; status=$?
    expect 0 ""
    [ "$(cat out)" = "$games/$name: in step
$games/$name: in step
$recordings/quit.quorb: in step" ] || fail "--check --all 1 last FILE printed otherwise"
    "$replay" --check --all --mine 2 1 >out 2>err; status=$?
    expect 1 "quorb-replay: quorb-scores --mine --all has no rank 2: it ranks 1 game"
    [ ! -s out ] || fail "--check --all 2 1 wrote to standard output"
    ;;
cast_files)
    "$replay" --cast "$work/sub/none/x.cast" "$recordings/died.quorb" >out 2>err; status=$?
    [ "$status" -eq 1 ] || fail "exit status $status for a cast into a missing folder"
    grep -q "^quorb-replay: cannot write $work/sub/none/x.cast: " err || fail "no message"
    echo old >kept.cast
    chmod a-w .
    "$replay" --cast kept.cast "$recordings/died.quorb" >out 2>err; status=$?
    chmod u+w .
    if [ "$(id -u)" != 0 ]; then  # root writes where it likes
        [ "$status" -eq 1 ] || fail "exit status $status for a cast into a read-only folder"
        [ "$(cat kept.cast)" = old ] || fail "the old cast was not kept"
    fi
    "$replay" --cast kept.cast "$recordings/died.quorb" >out 2>err; status=$?
    expect 0 ""
    head -1 kept.cast | grep -q '^{"version": 2, "width": 80, "height": 25, ' ||
        fail "not an asciicast: $(head -1 kept.cast)"
    [ ! -s out ] || fail "wrote to standard output"
    ;;
same_file)
    # A cast never goes over the recording it is made from, by whatever name either is given:
    # refused before anything is written, the recording left as it was.
    cp "$recordings/died.quorb" x.quorb
    ln x.quorb hard.quorb
    ln -s x.quorb link.quorb
    refused() {  # refused OUT GAME RECORDING [MESSAGE]; a rank is of the player's own table
        mine=
        case $2 in *[!0-9]* | '') ;; *) mine=--mine ;; esac
        "$replay" --cast "$1" $mine "$2" >out 2>err; status=$?
        expect 1 "quorb-replay: ${4:---cast $1 and the recording $3 are the same file}"
        cmp -s "$3" "$recordings/died.quorb" || fail "--cast $1 $2 changed the recording"
        [ ! -s out ] || fail "--cast $1 $2 wrote to standard output"
    }
    for out in x.quorb ./x.quorb "$work/x.quorb" hard.quorb link.quorb; do
        refused "$out" x.quorb x.quorb
    done
    refused x.quorb ./link.quorb ./link.quorb
    # Standard output appended to the recording is the recording too.
    "$replay" --cast - x.quorb >>x.quorb 2>err; status=$?
    expect 1 "quorb-replay: standard output and the recording x.quorb are the same file"
    cmp -s x.quorb "$recordings/died.quorb" || fail "--cast - >>x.quorb changed the recording"
    # The recording a rank or last names, as the games folder and the score table give it.
    one_game_kept 0
    ln -s "$games/$name" game-link.quorb
    for choice in last 1; do
        refused "$games/$name" "$choice" "$games/$name"
        refused game-link.quorb "$choice" "$games/$name" \
            "--cast game-link.quorb and the recording $games/$name are the same file"
    done
    # Another file beside it is written as ever.
    "$replay" --cast "$games/other.cast" --mine 1 >out 2>err; status=$?
    expect 0 ""
    [ -s "$games/other.cast" ] || fail "the cast of rank 1 was not written"
    ;;
cast_stdout)
    # - is standard output, where the cast alone goes; a file named - is ./-.
    "$replay" --cast file.cast "$recordings/died.quorb" >out 2>err; status=$?
    expect 0 ""
    "$replay" --cast - "$recordings/died.quorb" >out 2>err; status=$?
    expect 0 ""
    cmp -s out file.cast || fail "the cast on standard output differs from the file's"
    [ ! -e ./- ] || fail "--cast - wrote a file named -"
    "$replay" --cast ./- "$recordings/died.quorb" >out 2>err; status=$?
    expect 0 ""
    [ ! -s out ] || fail "--cast ./- wrote to standard output"
    cmp -s ./- file.cast || fail "--cast ./- did not write the cast into the file -"
    rm ./-
    # Out of step: the whole cast on standard output, the note on standard error.
    edited '0,/^key [0-9]* 79 /s/^\(key [0-9]*\) 79 /\1 6e /' key.quorb
    "$replay" --cast - key.quorb >out 2>err; status=$?
    expect 1 "quorb-replay: key.quorb: out of step at key 4 of 47: the game stood elsewhere when it read key 4 (the cast shows it so)"
    head -1 out | grep -q '^{"version": 2, "width": 80, "height": 25, ' ||
        fail "not an asciicast: $(head -1 out)"
    [ "$(grep -cv '^\[' out)" -eq 1 ] || fail "standard output holds more than the cast"
    # Standard output that cannot be written fails, in one line.
    "$replay" --cast - "$recordings/died.quorb" >/dev/full 2>err; status=$?
    expect 1 "quorb-replay: cannot write standard output: No space left on device"
    "$replay" --cast - "$recordings/died.quorb" >&- 2>err; status=$?
    expect 1 "quorb-replay: cannot write standard output: Bad file descriptor"
    [ ! -e ./- ] || fail "--cast - wrote a file named -"
    ;;
html)
    # The page is written whole, or not at all, as a cast is; - is standard output; never
    # over its recording; out of step, written all the same.
    "$replay" --html page.html "$recordings/died.quorb" >out 2>err; status=$?
    expect 0 ""
    [ ! -s out ] || fail "--html wrote to standard output"
    head -1 page.html | grep -qx '<!DOCTYPE html>' || fail "not a page: $(head -1 page.html)"
    grep -qF '<title>quorb: Anhur, the chosen one died, seed 1 (tithe 21, score 215)</title>' \
        page.html || fail "the page's title: $(grep -o '<title>.*</title>' page.html)"
    grep -qF '<pre id="closing">This game&apos;s seed was 1.
Play the same game: QUORB_SEED=1 quorb
</pre>' page.html || fail "the page's closing lines"
    "$replay" --html - "$recordings/died.quorb" >out 2>err; status=$?
    expect 0 ""
    cmp -s out page.html || fail "the page on standard output differs from the file's"
    "$replay" --html ./- "$recordings/died.quorb" >out 2>err; status=$?
    expect 0 ""
    cmp -s ./- page.html || fail "--html ./- did not write the page into the file -"
    "$replay" --html "$work/sub/none/x.html" "$recordings/died.quorb" >out 2>err; status=$?
    [ "$status" -eq 1 ] || fail "exit status $status for a page into a missing folder"
    grep -q "^quorb-replay: cannot write $work/sub/none/x.html: " err || fail "no message"
    cp "$recordings/died.quorb" x.quorb
    ln -s x.quorb link.quorb
    for out in x.quorb ./link.quorb; do
        "$replay" --html "$out" x.quorb >out 2>err; status=$?
        expect 1 "quorb-replay: --html $out and the recording x.quorb are the same file"
    done
    "$replay" --html - x.quorb >>x.quorb 2>err; status=$?
    expect 1 "quorb-replay: standard output and the recording x.quorb are the same file"
    cmp -s x.quorb "$recordings/died.quorb" || fail "--html changed the recording"
    edited '0,/^key [0-9]* 79 /s/^\(key [0-9]*\) 79 /\1 6e /' key.quorb
    "$replay" --html key.html key.quorb >out 2>err; status=$?
    expect 1 "quorb-replay: key.quorb: out of step at key 4 of 47: the game stood elsewhere when it read key 4 (the page shows it so)"
    [ -s key.html ] || fail "the page of a replay out of step was not written"
    "$replay" --html - "$recordings/died.quorb" >/dev/full 2>err; status=$?
    expect 1 "quorb-replay: cannot write standard output: No space left on device"
    ;;
bad_arguments)
    while IFS='|' read -r arguments message; do
        # shellcheck disable=SC2086
        "$replay" $arguments >out 2>err; status=$?
        expect 2 "quorb-replay: $message
$usage"
        [ ! -s out ] || fail "$arguments: wrote to standard output"
    done <<'TABLE'
|which game? Give a recording, a rank N or last
a b|one game at a time: unexpected b
0|a rank counts from 1 (a file of that name is ./0)
--all last|--all goes with a rank N
--check|--check needs at least one game: a recording, a rank N or last
--check --all a last|--all goes with a rank N
--cast|--cast needs a file to write
--html|--html needs a file to write
--html p.html --cast c.cast 1|--cast and --html cannot be given together
--check --html p.html a|--check and --html cannot be given together
--speed 2 a|unknown option --speed
-x a|unknown option -x
TABLE
    ;;
help)
    "$replay" -h >out 2>err; status=$?
    expect 0 ""
    [ "$(head -4 out)" = "$usage" ] || fail "-h does not begin with the usage"
    for key in 'space       pause or resume' '+ -         double or halve the speed' \
        '.           one key on, while paused' 'q           quit'; do
        grep -qF "  $key" out || fail "-h does not list: $key"
    done
    grep -qF '  --html OUT  write the replay to OUT as one web page that plays it in a' out ||
        fail "-h does not tell --html"
    "$replay" --version >out 2>err; status=$?
    expect 0 ""
    [ "$(cat out)" = "quorb-replay $version" ] || fail "--version printed: $(cat out)"
    "$replay" --help >/dev/full 2>err; status=$?
    expect 1 "quorb-replay: cannot write standard output: No space left on device"
    ;;
*)
    fail "no case $3"
    ;;
esac
exit 0
