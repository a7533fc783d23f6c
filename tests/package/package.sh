# Builds the Debian package from the build tree and checks what a player gets: its file list,
# its control fields, lintian's verdict, and the unpacked programs, which must behave as the
# ones in the build tree; for a hardened build, also that lintian finds it hardened; with a
# shared score table in a folder of its own under /var/games, that the package holds the
# folder and the scripts that make the table. Exits 77 (skipped) only where dpkg-deb is
# missing.
set -eu
cpack=$1 build=$2 version=$3 quorb=$4 sim=$5 hardening=${6:-hardened} shared=${7:-}

if ! command -v dpkg-deb >/dev/null 2>&1; then
    echo "SKIP: dpkg-deb is not installed, so there is no Debian package to check"
    exit 77
fi

command -v lintian >/dev/null 2>&1 || { echo "FAIL: lintian is not installed"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/quorb-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; exit 1; }

"$cpack" --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$work/cpack.log")"
arch=$(dpkg --print-architecture)
deb="$work/quorb_${version}_$arch.deb"
[ -f "$deb" ] || fail "no $(basename "$deb") among: $(ls "$work")"

# Owner and mode of every entry, so a stray file or a bad permission shows.
dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }' >"$work/files"
cat >"$work/expected" <<'EOF'
drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/games/
-rwxr-xr-x root/root ./usr/games/quorb
-rwxr-xr-x root/root ./usr/games/quorb-replay
-rwxr-xr-x root/root ./usr/games/quorb-scores
-rwxr-xr-x root/root ./usr/games/quorb-sim
drwxr-xr-x root/root ./usr/share/
drwxr-xr-x root/root ./usr/share/doc/
drwxr-xr-x root/root ./usr/share/doc/quorb/
-rw-r--r-- root/root ./usr/share/doc/quorb/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/quorb/copyright
drwxr-xr-x root/root ./usr/share/lintian/
drwxr-xr-x root/root ./usr/share/lintian/overrides/
-rw-r--r-- root/root ./usr/share/lintian/overrides/quorb
drwxr-xr-x root/root ./usr/share/man/
drwxr-xr-x root/root ./usr/share/man/man6/
-rw-r--r-- root/root ./usr/share/man/man6/quorb-replay.6.gz
-rw-r--r-- root/root ./usr/share/man/man6/quorb-scores.6.gz
-rw-r--r-- root/root ./usr/share/man/man6/quorb-sim.6.gz
-rw-r--r-- root/root ./usr/share/man/man6/quorb.6.gz
EOF
# Every file as root:root, quorb too: its scripts give it the group games once unpacked.
scripts=
case $shared in
/var/games/*/* | /var/lib/games/*/*)
    folder=$(dirname "$shared")
    above=$(dirname "$folder")
    printf 'drwxr-xr-x root/root ./%s/\n' var "${above#/}" "${folder#/}" | sort -u >>"$work/expected"
    scripts="postinst postrm"
    ;;
esac
diff -u "$work/expected" "$work/files" >"$work/files.diff" ||
    fail "the package's files differ from the expected list: $(cat "$work/files.diff")"

field() { dpkg-deb -f "$deb" "$1"; }
dpkg-deb -e "$deb" "$work/control"
found_scripts=$(cd "$work/control" && ls | grep -Ex 'preinst|postinst|prerm|postrm' | paste -sd ' ')
[ "$found_scripts" = "$scripts" ] ||
    fail "the package's maintainer scripts are \"$found_scripts\", expected \"$scripts\""
for script in $scripts; do
    grep -qF "'$folder'" "$work/control/$script" || fail "$script does not name the folder $folder"
done
[ -z "$scripts" ] || grep -qF "'$shared'" "$work/control/postinst" ||
    fail "postinst does not name the table $shared"
[ "$(field Package)" = quorb ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture), not $arch"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
[ "$(field Priority)" = optional ] || fail "Priority: $(field Priority)"
field Maintainer | grep -Eqx '[^<>]+ <[^<>@ ]+@[^<>@ ]+>' ||
    fail "Maintainer is not a name and an address: $(field Maintainer)"
# Worked out by dpkg-shlibdeps from the programs; without dpkg-dev cpack leaves it empty.
for library in libc6 libncursesw6 libstdc++6; do
    field Depends | tr ',' '\n' | awk -v lib="$library" '$1 == lib && $2 == "(>=" { found = 1 }
        END { exit !found }' ||
        fail "Depends lacks $library (is dpkg-dev installed?): $(field Depends)"
done
field Description >"$work/description"
[ "$(head -1 "$work/description")" = \
    "turn-based terminal game: be the god of an adventurer who fetches the Amulet" ] ||
    fail "short description: $(head -1 "$work/description")"
[ "$(wc -l <"$work/description")" -ge 5 ] && grep -q '^ quorb is a single-player' "$work/description" ||
    fail "long description: $(cat "$work/description")"

# With the information tags shown: no override outlives its tag, and the programs of a
# hardened build stay hardened as Debian's own are (bound at start, checked C library
# calls, and the rest).
lintian --display-info --fail-on error,warning "$deb" >"$work/lintian" 2>&1 ||
    fail "lintian: $(grep -v 'root privileges' "$work/lintian")"
! grep -E '^.: quorb: (unused-override|mismatched-override)' "$work/lintian" ||
    fail "lintian finds an override that no longer fits the package"
if [ "$hardening" = hardened ]; then
    ! grep -E '^.: quorb: hardening-' "$work/lintian" ||
        fail "lintian finds the programs less hardened than Debian's own"
else
    echo "not checked for hardening: this build is not hardened (a sanitizer or fuzz build, or QUORB_HARDEN off)"
fi

dpkg-deb -x "$deb" "$work/root"
games="$work/root/usr/games"
# quorb's licence, then the web player's that quorb-replay holds, named where Debian keeps it.
source=$(cd "$(dirname "$0")/../.." && pwd)
copyright="$work/root/usr/share/doc/quorb/copyright"
head -c "$(wc -c <"$source/LICENSE")" "$copyright" | cmp -s - "$source/LICENSE" ||
    fail "the copyright file does not begin with quorb's LICENSE"
player=$(sed -n 's/^  "version": "\(.*\)",$/\1/p' "$source/third_party/asciinema-player/package.json")
grep -qF "quorb-replay holds the web player asciinema-player $player" "$copyright" &&
    grep -qF '/usr/share/common-licenses/Apache-2.0' "$copyright" ||
    fail "the copyright file does not name asciinema-player $player and its licence: $(cat "$copyright")"
zcat "$work/root/usr/share/doc/quorb/changelog.gz" | head -1 | grep -q "^quorb ($version) " ||
    fail "the changelog's latest entry is not $version: $(zcat "$work/root/usr/share/doc/quorb/changelog.gz" | head -1)"
for page in quorb quorb-replay quorb-scores quorb-sim; do
    formatted=$(MANWIDTH=80 man --warnings -l "$work/root/usr/share/man/man6/$page.6.gz" 2>"$work/warnings") ||
        fail "man could not format the packaged $page.6.gz"
    [ ! -s "$work/warnings" ] || fail "man warned about the packaged $page.6.gz: $(cat "$work/warnings")"
    echo "$formatted" | grep -q "^NAME" || fail "the packaged $page.6.gz has no NAME section"
done

"$games/quorb" -h </dev/null >"$work/usage" || fail "the unpacked quorb -h exited with $?"
[ "$(head -1 "$work/usage")" = "Usage: quorb -a alignment -p profession -D" ] ||
    fail "the unpacked quorb -h printed: $(cat "$work/usage")"
"$quorb" -h </dev/null | cmp -s - "$work/usage" || fail "the unpacked quorb -h differs from the built one"

# The report is the same for every run of equal options but for its timing line.
"$games/quorb-sim" --games 10 >"$work/report" || fail "the unpacked quorb-sim --games 10 exited with $?"
head -1 "$work/report" | grep -q '^quorb-sim: 10 games from seed 1,' ||
    fail "the unpacked quorb-sim --games 10 printed: $(cat "$work/report")"
"$sim" --games 10 | grep -v '^Timing:' >"$work/built-report"
grep -v '^Timing:' "$work/report" | diff -u "$work/built-report" - >"$work/report.diff" ||
    fail "the unpacked quorb-sim reports differently from the built one: $(cat "$work/report.diff")"

echo "built and checked $(basename "$deb"): $(wc -l <"$work/files") entries, Depends: $(field Depends)"
