#!/bin/sh
# The README's recipes for many machines, run as written but small: recipes_test.sh PROGRAM
# README SLURM-FOLDER. The GNU parallel lines (with quorb-sim's path for ./build/quorb-sim),
# and the Slurm array's task body run by hand for each task id, as there is no Slurm here;
# each merged report must be that of one run over all the seeds.
set -u
absolute() { (cd "$(dirname "$1")" && echo "$PWD/$(basename "$1")"); }
sim=$(absolute "$1")
readme=$(absolute "$2")
slurm=$(absolute "$3")
work=$(mktemp -d "${TMPDIR:-/tmp}/quorb-sim-recipes.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export HOME="$work"  # parallel keeps its own files in the home folder

fail() { echo "FAIL: $*"; exit 1; }
command -v parallel >/dev/null || fail "GNU parallel is not installed"
# The report but for the timing line, which no two runs share.
report() { grep -v -e '^Timing: ' -e '^$' "$1"; }

# The block of README that runs parallel, with 3000 games for 1000000: 300 a shard.
sed -n '/^seq 1 10 | parallel/,/^```$/p' "$readme" | grep -v '^```$' |
    sed -e "s#\./build/quorb-sim#$sim#g" -e 's/--games 1000000 /--games 3000 /g' >recipe.sh
grep -q -- '--shard {}/10 ' recipe.sh || fail "README's parallel recipe plays no shards: $(cat recipe.sh)"
[ "$(wc -l <recipe.sh)" = 3 ] || fail "README's parallel recipe is not three lines: $(cat recipe.sh)"
sh -e recipe.sh >merged.out 2>recipe.err || fail "the recipe failed: $(cat recipe.err)"
[ "$(ls shard*.tally | wc -l)" = 10 ] || fail "not ten shards: $(ls)"
awk 'NR > 1 && $7 != 0 { bad = 1 } END { exit bad }' shards.log || fail "a shard failed: $(cat shards.log)"
"$sim" --games 3000 >one.out
[ "$(report merged.out)" = "$(report one.out)" ] ||
    fail "the merged report differs from one run's: $(diff one.out merged.out)"

# A shard that failed is run again by the second line, and only that one.
rm shard4.tally
sed -i 's/^\(\([^\t]*\t\)\{6\}\)0/\11/' shards.log  # as if every shard had failed...
awk -F'\t' 'NR == 1 || $9 ~ /shard4\.tally/' shards.log >retry.log  # ...but keep shard 4 only
sed -n 2p recipe.sh | sed 's/shards\.log/retry.log/' >retry.sh
sh -e retry.sh 2>retry.err || fail "the retry failed: $(cat retry.err)"
[ -s shard4.tally ] || fail "the failed shard was not run again"
"$sim" --merge shard*.tally >again.out
[ "$(report again.out)" = "$(report one.out)" ] || fail "the retried shards merge differently"

# The Slurm array: three tasks of 500 games, then the merge job, in a folder of their own.
mkdir slurm && cd slurm || exit 1
for task in 0 1 2; do
    SLURM_ARRAY_TASK_ID=$task SLURM_ARRAY_TASK_COUNT=3 SLURM_CPUS_PER_TASK=2 \
        QUORB_SHARD_GAMES=500 QUORB_SIM=$sim \
        sh "$slurm/shards.sbatch" --answer help,smite || fail "task $task failed"
    [ -s "shard-$task.tally" ] && [ -s "shard-$task.report" ] || fail "task $task saved nothing"
    grep -qx "  shard $((task + 1))/3 of seeds 1-1500" "shard-$task.report" ||
        fail "task $task is not shard $((task + 1))/3: $(head -3 "shard-$task.report")"
done
QUORB_SIM=$sim sh "$slurm/merge.sbatch" || fail "the merge job failed"
"$sim" --games 1500 --answer help,smite >one.out
[ "$(report merged.report)" = "$(report one.out)" ] ||
    fail "the Slurm shards merge differently: $(diff one.out merged.report)"
"$sim" --merge merged.tally >again.out
[ "$(report again.out)" = "$(report one.out)" ] || fail "merged.tally does not hold the whole run"
( unset SLURM_ARRAY_TASK_ID; QUORB_SIM=$sim sh "$slurm/shards.sbatch" 2>err ) &&
    fail "a task outside an array job ran"
grep -q 'run this as a Slurm array job' err || fail "outside an array job: $(cat err)"
( SLURM_ARRAY_TASK_ID=0; unset SLURM_ARRAY_TASK_COUNT; export SLURM_ARRAY_TASK_ID
  QUORB_SIM=$sim sh "$slurm/shards.sbatch" 2>err ) && fail "a task without the array's size ran"
grep -q 'run this as a Slurm array job' err || fail "without the array's size: $(cat err)"
# A shard left out of the merge job is named.
rm shard-1.tally
( QUORB_SIM=$sim sh "$slurm/merge.sbatch" 2>err ) && fail "the merge job ran without shard 2/3"
grep -qx 'quorb-sim: cannot merge the shards of seeds 1-1500: shard 2/3 is missing' err ||
    fail "the merge job without shard 2/3: $(cat err)"
echo ok
