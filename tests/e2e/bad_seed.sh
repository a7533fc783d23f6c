# QUORB_SEED must be a whole number 0..4294967295; anything else is refused with one line on
# standard error and status 2 before the program does anything else.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
out=$E2E_DIR/output
errors=$E2E_DIR/errors

for seed in "" "-1" "+1" "abc" "12x" " 7" "7 " "1.5" "4294967296" "99999999999999999999"; do
    QUORB_SEED=$seed "$QUORB" -h </dev/null >"$out" 2>"$errors"
    status=$?
    [ "$status" = 2 ] || fail "status $status for QUORB_SEED='$seed'"
    [ ! -s "$out" ] || fail "standard output got something for QUORB_SEED='$seed'"
    [ "$(cat "$errors")" = "quorb: QUORB_SEED must be a whole number from 0 to 4294967295" ] ||
        fail "message for QUORB_SEED='$seed': $(cat "$errors")"
done

for seed in 0 4294967295; do
    QUORB_SEED=$seed "$QUORB" </dev/null >"$out" 2>"$errors"
    status=$?
    [ "$status" = 0 ] || fail "status $status for QUORB_SEED=$seed"
    [ ! -s "$errors" ] || fail "message for QUORB_SEED=$seed: $(cat "$errors")"
done

# A seed replays a game: the same seed and keys give the same output.
QUORB_SEED=12345 "$QUORB" -p k </dev/null >"$out.1" 2>&1
QUORB_SEED=12345 "$QUORB" -p k </dev/null >"$out.2" 2>&1
cmp -s "$out.1" "$out.2" || fail "the same seed gave two different games"
