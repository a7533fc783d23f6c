# The package as a machine's players meet it: the package made from the build is installed
# with dpkg; of three users made for the test, two play a seeded game each on a terminal and
# the third looks at the machine's shared score table and tries every way to change it but
# playing, then meets tables that are not as they must be; the package is installed again
# over itself, removed (the table kept) and purged (the table gone). The package and the users are removed however the test ends.
# Usage: shared_table.sh QUORB CPACK BUILD VERSION TABLE, TABLE the path the build gives the
# shared table. Needs root, dpkg, useradd and setpriv; skipped elsewhere, and where quorb is
# on the machine already: the test would remove it.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/records_lib.sh"

skip() {
    echo "skipped: $*"
    exit 77
}
[ "$(id -u)" = 0 ] || skip "installing the package and making users needs root"
for tool in dpkg dpkg-deb dpkg-query dpkg-statoverride useradd userdel setpriv flock perl; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
cpack=$2 build=$3 version=$4 table=$5
case $table in
/var/games/*/* | /var/lib/games/*/*) ;;
*) skip "this build's package holds no shared score table (QUORB_SHARED_SCORES is \"$table\")" ;;
esac
folder=$(dirname "$table")
above=$(dirname "$folder")
installed_game=/usr/games/quorb

# One run at a time on a machine, from whichever build tree: each installs and purges the
# same package. The lock is on the folder of dpkg's database, which dpkg never flocks; the
# users' commands are run without it.
exec 8</var/lib/dpkg
flock -w 300 8 || skip "another run of this test held the machine for 300 seconds"
was=$(dpkg-query -W -f '${db:Status-Status}' quorb 2>/dev/null) || was=not-installed
[ "$was" = not-installed ] ||
    skip "the package quorb is on this machine ($was): this test would remove it, so it leaves it alone"
for path in "$installed_game" "$folder"; do
    [ ! -e "$path" ] && [ ! -L "$path" ] ||
        skip "$path is on this machine already: this test would remove it, so it leaves it alone"
done
above_was_there=
[ ! -d "$above" ] || above_was_there=yes

records_init "$1"
installed=
overridden=
made_users=
trap shared_cleanup EXIT
games_gid=$(getent group games | cut -d: -f3)
[ -n "$games_gid" ] || fail "there is no group games"
# The users' homes are under the test's folder, which they must be able to go through.
chmod 0711 "$E2E_DIR"
mkdir -m 0711 "$E2E_DIR/homes"

# The games end with their terminals; the package and the users go before their files.
shared_cleanup() {
    if [ -n "$E2E_SOCKET" ]; then
        tmux -L "$E2E_SOCKET" kill-server 2>/dev/null
        E2E_SOCKET=
    fi
    if [ -s "$E2E_DIR/pid" ]; then
        pid=$(cat "$E2E_DIR/pid")
        kill -s KILL "$pid" 2>/dev/null
        tries=50
        while kill -0 "$pid" 2>/dev/null && [ "$tries" -gt 0 ]; do
            tries=$((tries - 1))
            sleep 0.1
        done
    fi
    [ -z "$overridden" ] || dpkg-statoverride --remove "$installed_game" ||
        echo "cleanup: could not remove the stat override of $installed_game"
    [ -z "$installed" ] || dpkg --purge quorb >"$E2E_DIR/purge.log" 2>&1 ||
        echo "cleanup: could not purge quorb: $(cat "$E2E_DIR/purge.log")"
    for user in $made_users; do
        userdel --remove "$user" 2>/dev/null || echo "cleanup: could not remove the user $user"
    done
    [ -n "$above_was_there" ] || rmdir "$above" 2>/dev/null
    records_cleanup
}

# make_user NAME [OPTION]: a user with a group and a home of its own, closed to others; its
# ids and home are read back from the password database by the functions below.
make_user() {
    useradd --no-log-init --user-group --create-home --home-dir "$E2E_DIR/homes/$1" \
        --shell /bin/sh ${2:+"$2"} "$1" 2>"$E2E_DIR/useradd.err" || return 1
    made_users="$made_users $1"
    chmod 0700 "$E2E_DIR/homes/$1"
}
uid_of() { id -u "$1"; }
gid_of() { id -g "$1"; }
home_of() { getent passwd "$1" | cut -d: -f6; }

# as USER COMMAND...: COMMAND run as USER alone, with a plain environment in USER's home.
as() {
    as_user=$1
    shift
    setpriv --reuid="$(uid_of "$as_user")" --regid="$(gid_of "$as_user")" --init-groups \
        env -i PATH=/usr/games:/usr/bin:/bin HOME="$(home_of "$as_user")" "$@" 8<&-
}

# start_as USER SEED [VARIABLE=VALUE...]: the installed quorb started in a pane as USER, in
# USER's home, with the environment's names of the user lying, so that only the password
# database can name them; the variables given go to the game.
start_as() {
    player=$1 seed=$2
    shift 2
    given=
    for assignment in "$@"; do
        given="$given ${assignment%%=*}='${assignment#*=}'"
    done
    QUORB=$installed_game
    start_game "started setpriv --reuid=$(uid_of "$player") --regid=$(gid_of "$player") \
--init-groups env -u XDG_STATE_HOME -u XDG_DATA_HOME HOME='$(home_of "$player")' \
USER=root LOGNAME=root$given QUORB_SEED=$seed \"\$QUORB\" -p k"
}

# expect_dropped USER: the game that waits for a key holds the group games no longer (real,
# effective, saved and file system group ids are all USER's, and it is in none of games'),
# and holds the shared table open for appending, as it opened it before it gave the group up.
expect_dropped() {
    pid=$(program_pid)
    gid=$(gid_of "$1")
    [ "$(sed -n 's/^Name:\t//p' "/proc/$pid/status")" = quorb ] ||
        fail "process $pid is not quorb: $(head -1 "/proc/$pid/status")"
    gids=$(sed -n 's/^Gid:\t//p' "/proc/$pid/status" | tr '\t' ' ')
    [ "$gids" = "$gid $gid $gid $gid" ] ||
        fail "the game of $1 runs with the group ids $gids (real, effective, saved, file system), not $gid"
    groups=" $(sed -n 's/^Groups:\t*//p' "/proc/$pid/status") "
    case $groups in *" $games_gid "*) fail "the game of $1 is still in the group games" ;; esac
    opened=0
    for fd in /proc/"$pid"/fd/*; do
        [ "$(readlink "$fd")" = "$table" ] || continue
        opened=$((opened + 1))
        flags=$(sed -n 's/^flags:\t*//p' "/proc/$pid/fdinfo/${fd##*/}")
        [ $((0$flags & 02000)) != 0 ] || fail "the game of $1 holds the table open, but not to append (flags $flags)"
    done
    [ "$opened" = 1 ] || fail "the game of $1 holds the table open $opened times, not once"
}

# play_as USER SEED: a whole game of USER's, played to its reckoning and scored in both
# tables: its rank on the machine is said beside its rank among USER's own (the first).
play_as() {
    start_as "$1" "$2"
    expect_dropped "$1"
    finish_game
    expect_end 0
    expect_said
    tmux -L "$E2E_SOCKET" capture-pane -p -J | grep -Eq \
        'Your tithe of [0-9]+ points? is [0-9]+(st|nd|rd|th) on this machine, your 1st' ||
        fail "the game of $1 does not say its ranks on the machine and among its player's"
    end_pane
}

# has_field FILE FIELD: every line of FILE has the tab-separated FIELD (taken as it stands:
# awk -v would read its backslashes as escapes).
has_field() {
    want=$2 awk -F '\t' '{ found = 0; for (i = 1; i <= NF; i++) if ($i == ENVIRON["want"]) found = 1 }
        !found { bad = 1 } END { exit bad || NR == 0 }' "$1"
}

# stored NAME: a login name as a line holds it, its "=" escaped.
stored() { printf '%s' "$1" | sed 's/=/\\x3d/g'; }

# seeds_of FILE USER: the seeds of FILE's lines of USER's games, one a line.
seeds_of() {
    want="user=$(stored "$2")" awk -F '\t' '{
        mine = 0
        for (i = 1; i <= NF; i++) {
            if ($i == ENVIRON["want"]) mine = 1
            if ($i ~ /^seed=/) seed = substr($i, 6)
        }
    } mine { print seed }' "$1"
}

# lines_with FILE FIELD: how many lines of FILE have the tab-separated FIELD.
lines_with() {
    want=$2 awk -F '\t' '{ for (i = 1; i <= NF; i++) if ($i == ENVIRON["want"]) { n++; break } }
        END { print n + 0 }' "$1"
}

# expect_own USER SEED: USER's own score table and games folder hold one game, USER's.
expect_own() {
    home=$(home_of "$1")
    mine=$home/.local/share/quorb/scores
    [ "$(wc -l <"$mine")" = 1 ] && [ "$(lines_with "$mine" "seed=$2")" = 1 ] ||
        fail "the own score table of $1 does not hold their one game: $(cat "$mine")"
    recordings=$(ls -A "$home/.local/state/quorb/games")
    [ "$(echo "$recordings" | grep -c '\.quorb$')" = 1 ] &&
        echo "$recordings" | grep -q -- "-$2-[a-z]*\.quorb$" ||
        fail "the games folder of $1 does not hold their one recording: $recordings"
}

# keep_table: what the table and its folder hold now, for the checks below.
keep_table() {
    cp "$table" "$E2E_DIR/table.before"
    ls -A "$folder" >"$E2E_DIR/names.before"
}

# expect_added MOST: since keep_table, the table's lines are as they were, and at most MOST
# (exactly MOST with "exactly") whole lines came after them, each the third user's; nothing
# else came into the table's folder.
expect_added() {
    size=$(wc -c <"$E2E_DIR/table.before")
    head -c "$size" "$table" | cmp -s - "$E2E_DIR/table.before" ||
        fail "the table's lines were changed:
$(diff "$E2E_DIR/table.before" "$table")"
    tail -c "+$((size + 1))" "$table" >"$E2E_DIR/added"
    [ -z "$(tail -c 1 "$E2E_DIR/added")" ] || fail "the table ends in a part of a line: $(cat "$E2E_DIR/added")"
    added=$(wc -l <"$E2E_DIR/added")
    [ "$added" -le "$1" ] && { [ "${2:-}" != exactly ] || [ "$added" = "$1" ]; } ||
        fail "$added lines were added to the table, not ${2:-at most} $1: $(cat "$E2E_DIR/added")"
    [ "$added" = 0 ] || has_field "$E2E_DIR/added" "user=$third" ||
        fail "a line not of the third user's games came into the table: $(cat "$E2E_DIR/added")"
    ls -A "$folder" | cmp -s - "$E2E_DIR/names.before" ||
        fail "the table's folder holds other things now: $(ls -A "$folder")"
}

# The third user, by hand: the table and its folder are theirs to read, not to change.
third_by_hand() {
    keep_table
    snapshot "$folder" >"$E2E_DIR/folder.before"
    as "$third" cat "$table" | cmp -s - "$table" || fail "the third user cannot read the table"
    for attempt in "echo forged >>'$table'" ": >'$table'" "truncate -s 0 '$table'" \
        "rm -f '$table'" "mv '$table' '$table.old'" "chmod 0666 '$table'" "touch '$table'" \
        "ln -s /etc/passwd '$folder/forged'" "touch '$folder/forged'" "mkdir '$folder/games'" \
        "chmod 0777 '$folder'"; do
        ! as "$third" sh -c "$attempt" 2>/dev/null || fail "the third user could: $attempt"
    done
    expect_snapshot "$folder" "$E2E_DIR/folder.before"
    expect_added 0
}

# The third user's games, each with its own paths pointed at the table or into /var/games,
# directly or through a link of theirs: the game adds its one line to the table and nothing
# else, and what the links point at is as it was.
third_through_paths() {
    home=$(home_of "$third")
    as "$third" mkdir -p "$home/.local/share/quorb" "$home/links"
    as "$third" ln -s "$table" "$home/links/table"
    as "$third" ln -s "$above" "$home/links/games"
    as "$third" ln -s "$folder" "$home/links/folder"
    for paths in "QUORB_RECORD=$table" "QUORB_RECORD=$folder/recording.quorb" \
        "QUORB_RECORD=$home/links/table" "XDG_DATA_HOME=$above" "XDG_STATE_HOME=$above" \
        "XDG_DATA_HOME=$home/links/games" "XDG_STATE_HOME=$home/links/games" \
        "XDG_STATE_HOME=$home/links/folder" "XDG_DATA_HOME=$home/links/folder" \
        "XDG_DATA_HOME=$home/.local/share"; do
        keep_table
        # The last: the third's own score table is a link to the shared one.
        [ "$paths" != "XDG_DATA_HOME=$home/.local/share" ] ||
            as "$third" ln -sf "$table" "$home/.local/share/quorb/scores"
        start_as "$third" 9 "$paths"
        expect_dropped "$third"
        finish_game
        end_pane
        expect_added 1 exactly
    done
    expect_link "$home/links/table" "$table"
    expect_link "$home/.local/share/quorb/scores" "$table"
    rm "$home/.local/share/quorb/scores"
}

# The third user's games ended by a signal at points from the first screen to the last: the
# table holds a whole line of the game, or none.
third_signals() {
    for ending in TERM:0 HUP:5 INT:20 KILL:0 KILL:10 KILL:40 KILL:end TERM:end; do
        signal=${ending%:*} rounds=${ending#*:}
        keep_table
        start_as "$third" 9
        pid=$(program_pid)
        if [ "$rounds" = end ]; then
            play_to_the_reckoning
        else
            while [ "$rounds" -gt 0 ] && ! has_file status; do
                keys i n Escape
                sleep 0.1
                rounds=$((rounds - 1))
            done
        fi
        kill -s "$signal" "$pid" 2>/dev/null
        wait_until "the game to end after SIG$signal" has_file status
        end_pane
        expect_added 1
    done
}

# A table that is not as it must be, in the table's place: the game started with the group
# refuses it in one line, plays to its reckoning, and leaves it as it was.
bad_tables() {
    mv "$table" "$E2E_DIR/table.aside"
    for kind in link fifo group open owner; do
        case $kind in
        link)
            cp -p "$E2E_DIR/table.aside" "$E2E_DIR/elsewhere"
            ln -s "$E2E_DIR/elsewhere" "$table"
            why="it is a symbolic link" ;;
        fifo)
            mkfifo -m 0664 "$table"
            chgrp games "$table"
            why="it is not a regular file" ;;
        group | open | owner)
            cp -p "$E2E_DIR/table.aside" "$table"
            case $kind in
            # Of a group the player is in: a table the player's own groups could write to.
            group) chgrp "$(gid_of "$third")" "$table" && why="its group is not games" ;;
            open) chmod 0666 "$table" && why="anyone may write to it" ;;
            owner) chown "$(uid_of "$first")" "$table" && why="it does not belong to root" ;;
            esac ;;
        esac
        snapshot "$folder" >"$E2E_DIR/folder.before"
        start_as "$third" 9
        finish_game
        end_pane
        [ "$(wc -l <"$E2E_DIR/err")" = 1 ] && grep -qF "$table" "$E2E_DIR/err" &&
            grep -qF "$why" "$E2E_DIR/err" ||
            fail "a table in the table's place ($kind) was not refused in one line saying \"$why\": $(cat "$E2E_DIR/err")"
        expect_snapshot "$folder" "$E2E_DIR/folder.before"
        [ "$kind" != link ] || expect_same "$E2E_DIR/elsewhere" "$E2E_DIR/table.aside"
        rm "$table"
    done
    mv "$E2E_DIR/table.aside" "$table"
}

# expect_stat PATH OWNER:GROUP MODE
expect_stat() {
    found=$(stat -c '%U:%G %a' "$1" 2>&1)
    [ "$found" = "$2 $3" ] || fail "$1 is $found, not $2 $3"
}

# reinstall: the package installed again over itself, as an upgrade is.
reinstall() {
    dpkg -i "$deb" >"$E2E_DIR/dpkg.log" 2>&1 ||
        fail "dpkg -i over the installed package failed: $(cat "$E2E_DIR/dpkg.log")"
}

# Installed again: the table keeps its lines and gets its owner and mode back; the
# administrator's stat override of the game is kept; a link put in the table's place is left
# as it is and what it points at untouched.
package_again() {
    keep_table
    chgrp root "$table"
    chmod 0600 "$table"
    reinstall
    expect_stat "$table" root:games 664
    expect_added 0
    overridden=yes
    dpkg-statoverride --add root root 0755 "$installed_game"
    reinstall
    expect_stat "$installed_game" root:root 755
    dpkg-statoverride --remove "$installed_game"
    overridden=
    reinstall
    expect_stat "$installed_game" root:games 2755

    victim "$E2E_DIR/victim"
    chmod 0600 "$E2E_DIR/victim"
    mv "$table" "$E2E_DIR/table.aside"
    ln -s "$E2E_DIR/victim" "$table"
    reinstall
    grep -qF "quorb: leaving $table as it is" "$E2E_DIR/dpkg.log" ||
        fail "installing over a link in the table's place said: $(cat "$E2E_DIR/dpkg.log")"
    expect_link "$table" "$E2E_DIR/victim"
    expect_same "$E2E_DIR/victim" "$E2E_DIR/victim.copy"
    expect_stat "$E2E_DIR/victim" root:root 600
    rm "$table"
    mv "$E2E_DIR/table.aside" "$table"
}

# Removed: the game goes, the table stays as it was; purged: the table and its folder go,
# and the folder above them if the package brought it.
package_removed() {
    keep_table
    dpkg -r quorb >"$E2E_DIR/dpkg.log" 2>&1 || fail "dpkg -r quorb failed: $(cat "$E2E_DIR/dpkg.log")"
    [ ! -e "$installed_game" ] || fail "$installed_game is still there after dpkg -r"
    expect_stat "$folder" root:games 2775
    expect_stat "$table" root:games 664
    expect_added 0
    dpkg --purge quorb >"$E2E_DIR/dpkg.log" 2>&1 ||
        fail "dpkg --purge quorb failed: $(cat "$E2E_DIR/dpkg.log")"
    installed=
    [ "$(dpkg-query -W -f '${db:Status-Status}' quorb 2>/dev/null)" != installed ] ||
        fail "quorb is still installed after its purge"
    [ ! -e "$folder" ] || fail "$folder is still there after the purge: $(ls -A "$folder")"
    [ -n "$above_was_there" ] || [ ! -e "$above" ] || fail "$above, which the package brought, is still there"
}

# Made from the build, as its package target makes it, into the test's own folder.
"$cpack" --config "$build/CPackConfig.cmake" -B "$E2E_DIR/package" >"$E2E_DIR/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$E2E_DIR/cpack.log")"
deb=$E2E_DIR/package/quorb_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "cpack made no $(basename "$deb"): $(ls "$E2E_DIR/package")"
installed=yes
dpkg -i "$deb" >"$E2E_DIR/dpkg.log" 2>&1 || fail "dpkg -i failed: $(cat "$E2E_DIR/dpkg.log")"
expect_stat "$installed_game" root:games 2755
expect_stat "$folder" root:games 2775
expect_stat "$table" root:games 664
[ ! -s "$table" ] || fail "the new table is not empty: $(cat "$table")"

# Names unlikely to be taken, short enough for the listing's column of users; the second has
# an "=", which its line must hold escaped, where useradd takes such a name.
taken() { getent passwd "$1" >/dev/null || getent group "$1" >/dev/null; }
tag=$(($$ % 100000))
while taken "qa$tag" || taken "q$tag=b" || taken "qb$tag" || taken "qc$tag"; do
    tag=$(((tag + 1) % 100000))
done
first=qa$tag second=q$tag=b third=qc$tag
make_user "$first" || fail "useradd $first: $(cat "$E2E_DIR/useradd.err")"
if ! make_user "$second" --badname; then
    echo "note: useradd refuses the name $second ($(cat "$E2E_DIR/useradd.err")); the second is qb$tag"
    second=qb$tag
    make_user "$second" || fail "useradd $second: $(cat "$E2E_DIR/useradd.err")"
fi
make_user "$third" || fail "useradd $third: $(cat "$E2E_DIR/useradd.err")"

play_as "$first" 7
play_as "$second" 8
[ "$(wc -l <"$table")" = 2 ] || fail "the table does not hold two lines: $(cat "$table")"
for player in "$first:7" "$second:8"; do
    [ "$(seeds_of "$table" "${player%:*}")" = "${player##*:}" ] ||
        fail "the table has not one line of ${player%:*}'s game, of seed ${player##*:}: $(cat "$table")"
done
expect_own "$first" 7
expect_own "$second" 8
snapshot "$(home_of "$first")" >"$E2E_DIR/first.home"
snapshot "$(home_of "$second")" >"$E2E_DIR/second.home"

as "$third" quorb-scores --all >"$E2E_DIR/listing" 2>&1 ||
    fail "quorb-scores --all as $third failed: $(cat "$E2E_DIR/listing")"
# Each game replays for its player by its rank there, and for no one else.
for user in "$first" "$second"; do
    rank=$(user=$user awk '$2 == ENVIRON["user"] || $3 == ENVIRON["user"] { print $1; exit }' \
        "$E2E_DIR/listing")
    [ -n "$rank" ] || fail "quorb-scores --all as $third does not list $user: $(cat "$E2E_DIR/listing")"
    as "$user" quorb-replay --check --all "$rank" >"$E2E_DIR/replay" 2>&1 ||
        fail "quorb-replay --check --all $rank as $user failed: $(cat "$E2E_DIR/replay")"
    ! as "$third" quorb-replay --check --all "$rank" >"$E2E_DIR/replay" 2>&1 ||
        fail "quorb-replay --check --all $rank as $third replayed the game of $user"
    grep -qF "is $user's game: its recording is theirs" "$E2E_DIR/replay" ||
        fail "quorb-replay --check --all $rank as $third said: $(cat "$E2E_DIR/replay")"
done

third_by_hand
third_through_paths
third_signals
bad_tables
# The third's own table and recordings hold the third's games alone.
mine=$(home_of "$third")/.local/share/quorb/scores
[ "$(lines_with "$mine" seed=9)" = "$(wc -l <"$mine")" ] ||
    fail "the own score table of $third holds other games: $(cat "$mine")"
ls -A "$(home_of "$third")/.local/state/quorb/games" | grep '\.quorb$' | grep -v -- '-9-' &&
    fail "the games folder of $third holds other games"
# The others' homes are as their games left them.
expect_snapshot "$(home_of "$first")" "$E2E_DIR/first.home"
expect_snapshot "$(home_of "$second")" "$E2E_DIR/second.home"

package_again
package_removed
for user in $made_users; do
    userdel --remove "$user" 2>"$E2E_DIR/userdel.err" ||
        fail "userdel --remove $user failed: $(cat "$E2E_DIR/userdel.err")"
    made_users=$(echo "$made_users" | sed "s/ $user\$//; s/ $user / /")
    ! getent passwd "$user" >/dev/null && ! getent group "$user" >/dev/null ||
        fail "the user $user or their group is still there"
done
echo "ok"
