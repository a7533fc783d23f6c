# Each screen the game presents reaches the terminal in exactly one write(): a seeded game
# runs in a pane under strace, which names the file behind each descriptor, and between two
# key reads from the terminal at most one write goes to it. ncurses alone would send a
# screen in a dozen writes, which a remote terminal can show torn.
# Exits 77 (skipped) only where strace cannot trace a program, as where ptrace is forbidden.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

command -v strace >/dev/null 2>&1 || fail "strace is not installed (apt-get install strace)"
if ! strace -qq -o /dev/null -e trace=write true 2>"$E2E_DIR/strace.err"; then
    echo "SKIP: strace cannot trace here (is ptrace forbidden?): $(cat "$E2E_DIR/strace.err")"
    exit 77
fi

# Every call that can write to a terminal, and read for the keys. LeakSanitizer cannot work
# under ptrace: a sanitizer build leaves leaks to the other tests here.
calls=read,write,writev,pwrite64,pwritev,pwritev2
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
start_pane 80 25 "tty >\"\$E2E_DIR/tty\"
QUORB_SEED=9 strace -f -qq -y -s 0 -e trace=$calls -e signal=none -o \"\$E2E_DIR/trace\" \\
    \"\$QUORB\" -p s"
wait_for_text "--more"

# Go on at each pause and ignore each request until a dozen keys were typed, then quit at the
# next request.
pressed=0
tries=$((E2E_DEADLINE * 20))
while ! has_file status; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "the game did not end"
    screen=$(e2e_pane)
    row=$(cursor | cut -d, -f2)
    here=$(pane_row "$row")
    above=$(pane_row $((row - 1)))
    case "$here" in
        *--more*) key=Space ;;
        *"[yn]"*) key=n ;;
        *)
            case "$above" in
                *\?) if [ "$pressed" -lt 12 ]; then key=i; else key=q; fi ;;
                *) sleep 0.05; continue ;;
            esac
            ;;
    esac
    keys "$key"
    pressed=$((pressed + 1))
    changed() { [ "$(e2e_pane)" != "$screen" ] || has_file status; }
    wait_until "the screen after $key" changed
done
expect_end 0

terminal=$(cat "$E2E_DIR/tty")
# Writes to the terminal between key reads; what follows the last key is left out, since
# the end restores the terminal and prints the last screen again, after the last present.
# strace splits a call that another thread's interrupts into "<unfinished ...>" and
# "<... name resumed>" lines: they are joined first.
awk -v terminal="$terminal" '
    / <unfinished \.\.\.>$/ { sub(/ <unfinished \.\.\.>$/, ""); pending[$1] = $0; next }
    /^[0-9]+ +<\.\.\. [a-z0-9]+ resumed>/ {
        pid = $1
        sub(/^[0-9]+ +<\.\.\. [a-z0-9]+ resumed>/, "")
        $0 = pending[pid] $0
        delete pending[pid]
    }
    {
        call = $2
        sub(/\(.*/, "", call)
        path = $2
        if (!sub(/^[a-z0-9]+\([0-9]+</, "", path)) next
        sub(/>.*/, "", path)
        if (path != terminal) next
        if (!match($0, /\) += -?[0-9]+/)) next
        result = substr($0, RSTART, RLENGTH)
        sub(/^\) += /, "", result)
        result += 0
        if (call == "read") {
            if (result > 0) {
                waits++
                if (writes > 0) screens++
                if (writes > 1) print "key wait " waits ": the screen left in " writes " writes"
                writes = 0
            }
        } else {
            writes++
        }
    }
    END { print "waits " waits " screens " screens }
' "$E2E_DIR/trace" >"$E2E_DIR/writes"

summary=$(tail -1 "$E2E_DIR/writes")
screens=${summary##* }
# Twelve keys and the quit: at least a few of them must have been preceded by a new screen,
# or the trace was not read at all.
[ -n "$screens" ] && [ "$screens" -ge 5 ] ||
    fail "too few screens presented to judge ($summary in $(wc -l <"$E2E_DIR/trace") trace lines)"
[ "$(wc -l <"$E2E_DIR/writes")" -eq 1 ] ||
    fail "a screen reached the terminal in more than one write: $(cat "$E2E_DIR/writes")"
echo "$summary, each in one write"
