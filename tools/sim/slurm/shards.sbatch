#!/bin/sh
# One shard of a quorb-sim run per task of a Slurm job array: task k of N (ids 0 to N - 1)
# plays --shard k+1/N of the run, so the tasks' seeds never overlap and together are the
# whole run, and saves it as shard-k.tally for the merge job. Submit it with the merge job
# after it (see README.md):
#
#     job=$(sbatch --parsable --array=0-9 tools/sim/slurm/shards.sbatch)
#     sbatch --dependency=afterok:$job tools/sim/slurm/merge.sbatch
#
# QUORB_SHARD_GAMES (default 100000) is each task's number of games, the run N times as
# many. A task run again alone is an array of one, so QUORB_SHARDS then gives the run's N
# (sbatch --array=2 --export=ALL,QUORB_SHARDS=10 shards.sbatch). QUORB_SIM names the program when it is not quorb-sim on the PATH. Any other
# arguments go to quorb-sim as they are (--answer all, --by profession), and must be the
# same for every task.
#SBATCH --job-name=quorb-shards
#SBATCH --cpus-per-task=4
#SBATCH --output=shard-%a.log
set -eu
array="run this as a Slurm array job: sbatch --array=0-9 shards.sbatch"
: "${SLURM_ARRAY_TASK_ID:?$array}" "${SLURM_ARRAY_TASK_COUNT:?$array}"
games=${QUORB_SHARD_GAMES:-100000}
shards=${QUORB_SHARDS:-$SLURM_ARRAY_TASK_COUNT}
task=$SLURM_ARRAY_TASK_ID
exec "${QUORB_SIM:-quorb-sim}" --games $((games * shards)) \
    --shard $((SLURM_ARRAY_TASK_ID + 1))/$shards \
    --threads "${SLURM_CPUS_PER_TASK:-1}" --save "shard-$task.tally" "$@" >"shard-$task.report"
