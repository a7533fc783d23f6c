#!/bin/sh
# Merges the shards of shards.sbatch once every task has ended well (submit it with
# --dependency=afterok:JOBID): the report of the whole run goes to merged.report, and the
# exact tallies to merged.tally for a later merge.
#SBATCH --job-name=quorb-merge
#SBATCH --output=merge.log
set -eu
exec "${QUORB_SIM:-quorb-sim}" --merge shard-*.tally --save merged.tally "$@" >merged.report
