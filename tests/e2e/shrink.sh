# A window shrunk in the middle of a game shows the status rows and, below them, the rows
# that hold the prompt with the cursor on it; narrowed, the columns that end with the prompt
# and its keys; grown back, it shows the whole screen again.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

prompt="Show some sign of favor? [yn]"
start_pane 80 40 'QUORB_SEED=1 "$QUORB" -pk -al'
wait_for_text "--more"
# "i" goes on from the introduction, "n" refuses a sign of favour and "i" is no answer to
# that: these four keys bring the prompt down to row 36 of the 40, the status on top.
keys i n i n
deep() { [ "$(cursor)" = "31,36" ] && [ "$(pane_row 36)" = "$prompt" ]; }
wait_until "the prompt on row 36" deep
case "$(pane_row 1)" in Deity:*) ;; *) fail "no status on row 1 to begin with" ;; esac
e2e_pane >"$E2E_DIR/tall"

tmux -L "$E2E_SOCKET" resize-window -x 80 -y 25
# The status on rows 1 to 3, then rows 15 to 36 of the screen, the prompt last.
short() { [ "$(cursor)" = "31,25" ] && [ "$(pane_row 1)" = "$(sed -n 1p "$E2E_DIR/tall")" ]; }
wait_until "the status and the prompt in an 80x25 window" short
{ sed -n 1,3p "$E2E_DIR/tall"; sed -n 15,36p "$E2E_DIR/tall"; } >"$E2E_DIR/expected"
e2e_pane >"$E2E_DIR/short"
cmp -s "$E2E_DIR/expected" "$E2E_DIR/short" ||
    fail "the short window shows other rows: $(diff "$E2E_DIR/expected" "$E2E_DIR/short")"
expect_row 25 "$prompt"

# Narrowed, every row is cut to the same columns, which show the prompt's end and its keys
# with the cursor. The cursor on column 31 does not fit in 20 columns, so the window ends on
# it; widened to 25 it keeps its left edge, the cursor still on its right half; at 40 the
# cursor fits and the rows show from column 1.
trimmed_pane() { e2e_pane | sed 's/ *$//'; }
narrow() { [ "$(cursor)" = "$1" ] && trimmed_pane | cmp -s - "$E2E_DIR/expected"; }
# narrowed_to WIDTH FROM TO CURSOR: a WIDTHx25 window shows columns FROM to TO of the 80x25
# one, with the cursor at CURSOR.
narrowed_to() {
    tmux -L "$E2E_SOCKET" resize-window -x "$1" -y 25
    cut -c"$2-$3" "$E2E_DIR/short" | sed 's/ *$//' >"$E2E_DIR/expected"
    wait_until "columns $2 to $3 in a $1x25 window, the cursor at $4" narrow "$4"
}
narrowed_to 20 12 31 20,25
expect_row 25 "ign of favor? [yn]"
narrowed_to 25 12 36 20,25
narrowed_to 40 1 40 31,25
expect_row 25 "$prompt"

tmux -L "$E2E_SOCKET" resize-window -x 80 -y 40
tall() { [ "$(cursor)" = "31,36" ] && e2e_pane | cmp -s - "$E2E_DIR/tall"; }
wait_until "the whole screen in the 80x40 window again" tall
keys n
moved_on() { ! e2e_pane | cmp -s - "$E2E_DIR/tall"; }
wait_until "the game to go on" moved_on
keys q
expect_end 0
