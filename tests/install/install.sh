# Installs the build into a fresh prefix and checks what a user gets: the programs run from
# there, none with privileges, their man pages format in section 6, and the licences (quorb's
# and that of the web player quorb-replay holds) are with the documentation.
set -eu
build=$1
source=$(cd "$(dirname "$0")/../.." && pwd)
prefix=$(mktemp -d "${TMPDIR:-/tmp}/quorb-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT

fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
# Nothing set-user-id or set-group-id, and no folder for a table shared between users: those
# are the package's to give.
privileged=$(find "$prefix" -perm /6000)
[ -z "$privileged" ] || fail "a plain install gives privileges: $privileged"
[ ! -e "$prefix/var" ] || fail "a plain install makes $prefix/var: $(find "$prefix/var")"
for program in quorb quorb-replay quorb-scores quorb-sim; do
    [ -x "$prefix/bin/$program" ] || fail "$program is not installed in bin"
    [ -f "$prefix/share/man/man6/$program.6" ] || fail "$program.6 is not installed in man6"
done

[ -f "$prefix/share/doc/quorb/LICENSE" ] || fail "LICENSE is not installed in share/doc/quorb"
cmp -s "$source/LICENSE" "$prefix/share/doc/quorb/LICENSE" ||
    fail "the installed LICENSE differs from the source's"
cmp -s "$source/third_party/asciinema-player/LICENSE" \
    "$prefix/share/doc/quorb/asciinema-player/LICENSE" ||
    fail "the licence of asciinema-player, which quorb-replay holds, is not in share/doc/quorb/asciinema-player"

usage=$("$prefix/bin/quorb" -h </dev/null) || fail "quorb -h exited with $?"
[ "$(echo "$usage" | head -1)" = "Usage: quorb -a alignment -p profession -D" ] ||
    fail "quorb -h printed: $usage"
"$prefix/bin/quorb-sim" --help | grep -q '^Usage: quorb-sim' || fail "quorb-sim --help"
"$prefix/bin/quorb-replay" -h | grep -q '^Usage: quorb-replay' || fail "quorb-replay -h"
"$prefix/bin/quorb-scores" -h | grep -q '^Usage: quorb-scores' || fail "quorb-scores -h"

for page in quorb quorb-replay quorb-scores quorb-sim; do
    formatted=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man6/$page.6" 2>"$prefix/warnings") ||
        fail "man could not format $page.6"
    [ ! -s "$prefix/warnings" ] || fail "man warned about $page.6: $(cat "$prefix/warnings")"
    echo "$formatted" | grep -q "^NAME" || fail "$page.6 has no NAME section"
done
echo "installed and checked in $prefix"
