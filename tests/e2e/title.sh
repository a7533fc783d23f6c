# The title, the question with the cursor right after it, keys that are not valid doing
# nothing, "n" bringing the role menu, and "q" there ending with the terminal restored.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

start_pane 80 25 '"$QUORB"'
wait_for_text "$question"
expect_row 1 "$title_row1"
expect_row 4 ""
expect_row 5 "$question"
expect_cursor 37,5
keys x Up Escape F1 Enter Y
keys n
wait_for_text "$role_menu"
expect_row 1 "$role_menu"
expect_row 2 "                                   a - Archaeologists"
expect_row 16 "                                    (end)"
expect_cursor 43,16
# The Priest is not offered: "p" does nothing, and "q" quits from this very menu.
keys p q
expect_end 0
pane_has "$role_menu" || fail "the role menu is not left readable"
pane_has "$question" && fail "the title is shown after the program ended"
exit 0
