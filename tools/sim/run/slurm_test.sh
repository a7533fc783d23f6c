#!/usr/bin/env bash
# README's Slurm recipe under a real scheduler: slurm_test.sh PROGRAM README SLURM-FOLDER starts
# munged and a one-node Slurm cluster of its own in a temporary folder, submits README's two
# lines as written but small, and checks that the merge job's report is one run's. Then an
# array with a failing task: the merge must wait for ever (afterok), and the task run again
# alone, then merged, must give the same report. Every daemon is stopped by the pid it was
# started with, on every way out. Exits with 77, saying why, where the cluster cannot run.
set -u
absolute() { (cd "$(dirname "$1")" && echo "$PWD/$(basename "$1")"); }
sim=$(absolute "$1")
readme=$(absolute "$2")
slurm=$(absolute "$3")
export PATH="$PATH:/usr/sbin:/sbin"

skip() {
    echo "sim.slurm skipped: $*"
    exit 77
}
[ "$(id -u)" = 0 ] || skip "the daemons must run as root, and this is $(id -un)"
for tool in munged sbatch scancel scontrol sinfo slurmctld slurmd; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (Debian: slurm-wlm, munge)"
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/quorb-sim-slurm.XXXXXX") || exit 1
# munged wants its socket's folders open to all, and its key's private.
chmod 711 "$tmp"
mkdir -m 755 "$tmp/socket"
mkdir -m 700 "$tmp/munge" "$tmp/state" "$tmp/spool" "$tmp/home"
export HOME="$tmp/home" XDG_STATE_HOME="$tmp/home" XDG_DATA_HOME="$tmp/home"
export SLURM_CONF="$tmp/slurm.conf"
daemons=()  # the pids of the daemons started here, in the order they were started

show_logs() {
    local log
    for log in "$tmp"/munge/munged.out "$tmp"/slurmctld.log "$tmp"/slurmd.log; do
        [ -s "$log" ] && { echo "--- $(basename "$log"):"; tail -40 "$log"; }
    done
}
fail() {
    echo "FAIL: $*"
    show_logs
    exit 1
}

# Whether PID is still a process of its own, not the zombie of one not yet waited for.
alive() { [ -e "/proc/$1" ] && ! grep -q '^[0-9]* (.*) Z' "/proc/$1/stat" 2>/dev/null; }
# TERM, up to ten seconds to end, then KILL; and waited for, so that no zombie is left.
stop() {
    local pid=$1 tries=0
    kill -TERM "$pid" 2>/dev/null
    while alive "$pid" && [ $tries -lt 100 ]; do sleep 0.1; tries=$((tries + 1)); done
    alive "$pid" && kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}
# The processes whose folder is in the temporary one: slurmd's job steps and the jobs.
in_tmp() {
    local dir pid
    for dir in /proc/[0-9]*; do
        pid=${dir#/proc/}
        case $(readlink "$dir/cwd" 2>/dev/null) in "$tmp" | "$tmp"/*) echo "$pid" ;; esac
    done
}
cleanup() {
    local status=$? i left pid
    trap - EXIT INT TERM HUP
    if [ ${#daemons[@]} -eq 3 ] && alive "${daemons[1]}"; then
        # Jobs still running when a check failed end before their slurmd does.
        scancel --quiet --user=root 2>/dev/null
        for i in $(seq 100); do
            [ -z "$(squeue --noheader 2>/dev/null)" ] && break
            sleep 0.1
        done
    fi
    for ((i = ${#daemons[@]} - 1; i >= 0; i--)); do stop "${daemons[i]}"; done
    mapfile -t left < <(for pid in "${daemons[@]}" $(in_tmp); do alive "$pid" && echo "$pid"; done)
    if [ ${#left[@]} -gt 0 ]; then
        echo "FAIL: left running: $(ps -o pid=,args= -p "$(IFS=,; echo "${left[*]}")")"
        kill -KILL "${left[@]}" 2>/dev/null
        for i in $(seq 50); do
            for pid in "${left[@]}"; do alive "$pid" && { sleep 0.1; continue 2; }; done
            break
        done
        status=1
    fi
    rm -rf "$tmp"
    exit $status
}
trap cleanup EXIT
trap 'echo "FAIL: stopped by a signal"; exit 1' INT TERM HUP

# Two TCP ports no socket here uses, below the range the system hands out by itself.
used_ports() {
    local slot local_address rest
    cat /proc/net/tcp /proc/net/tcp6 2>/dev/null | while read -r slot local_address rest; do
        [ "$slot" = sl ] || echo $((16#${local_address##*:}))
    done
}
free_ports() {
    local used port found=()
    used=" $(used_ports | tr '\n' ' ') "
    while [ ${#found[@]} -lt 2 ]; do
        port=$((20000 + RANDOM % 12000))
        case "$used ${found[*]} " in *" $port "*) continue ;; esac
        found+=("$port")
    done
    echo "${found[@]}"
}
read -r ctld_port slurmd_port <<<"$(free_ports)"

# munged, with a key, socket, seed and log of its own.
dd if=/dev/urandom of="$tmp/munge/munge.key" bs=1024 count=1 status=none
chmod 400 "$tmp/munge/munge.key"
munged --foreground --socket="$tmp/socket/munge.socket" \
    --key-file="$tmp/munge/munge.key" --pid-file="$tmp/munge/munged.pid" \
    --log-file="$tmp/munge/munged.log" --seed-file="$tmp/munge/munged.seed" \
    >"$tmp/munge/munged.out" 2>&1 &
daemons+=($!)

# One node, this machine at 127.0.0.1 (its name may not resolve), with at least the processors
# a task of shards.sbatch asks for.
host=$(hostname -s)
cpus=$(nproc)
[ "$cpus" -ge 4 ] || cpus=4
: >"$tmp/plugstack.conf"
cat >"$SLURM_CONF" <<CONF
ClusterName=quorbtest
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$tmp/socket/munge.socket
StateSaveLocation=$tmp/state
SlurmdSpoolDir=$tmp/spool
SlurmctldPidFile=$tmp/slurmctld.pid
SlurmdPidFile=$tmp/slurmd.pid
SlurmctldLogFile=$tmp/slurmctld.log
SlurmdLogFile=$tmp/slurmd.log
PlugStackConfig=$tmp/plugstack.conf
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
# Each job starts as soon as it can, not up to three seconds later.
SchedulerType=sched/builtin
SchedulerParameters=batch_sched_delay=0
SwitchType=switch/none
MpiDefault=none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
ReturnToService=2
SlurmdParameters=config_overrides
MinJobAge=600
MailProg=/bin/true
NodeName=$host NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=quorb Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
for i in $(seq 50); do [ -S "$tmp/socket/munge.socket" ] && break; sleep 0.1; done
alive "${daemons[0]}" && [ -S "$tmp/socket/munge.socket" ] ||
    skip "munged did not start: $(tail -1 "$tmp/munge/munged.out")"
# In the temporary folder, so that the job steps slurmd starts, which leave its tree, are
# known by their folder when the end checks that nothing is left.
(cd "$tmp" && exec slurmctld -D -f "$SLURM_CONF") >"$tmp/slurmctld.out" 2>&1 &
daemons+=($!)
(cd "$tmp" && exec slurmd -D -f "$SLURM_CONF") >"$tmp/slurmd.out" 2>&1 &
daemons+=($!)
# The cluster is up when its node is idle; a daemon that ended on the way says why.
names=(munged slurmctld slurmd)
outs=("$tmp/munge/munged.out" "$tmp/slurmctld.out" "$tmp/slurmd.out")
node_state() { sinfo --noheader --nodes="$host" --format=%T 2>/dev/null; }
for i in $(seq 300); do
    [ "$(node_state)" = idle ] && break
    for d in 0 1 2; do
        alive "${daemons[d]}" && continue
        show_logs
        skip "${names[d]} ended: $(tail -1 "${outs[d]}")"
    done
    sleep 0.1
done
state=$(node_state)
[ "$state" = idle ] || { show_logs; skip "its node is ${state:-unknown} after 30 seconds"; }

# Each record of job ID, a line each: the array task (or -), state, exit status, and why it
# waits if it does (the reason a job that waited keeps after it ran says nothing).
job_states() {
    scontrol show job --oneliner "$1" 2>/dev/null | awk '{
        split("", field)
        for (i = 1; i <= NF; i++) {
            key = $i; sub(/=.*/, "", key)
            field[key] = substr($i, length(key) + 2)
        }
        print ("ArrayTaskId" in field ? field["ArrayTaskId"] : "-"), field["JobState"],
              field["ExitCode"] (field["JobState"] == "PENDING" ? " " field["Reason"] : "")
    }' | sort -n
}
# Waits up to 60 seconds for job ID's records to be, sorted, the lines given.
wait_for() {
    local id=$1 want
    want=$(printf '%s\n' "${@:2}")
    for i in $(seq 600); do
        [ "$(job_states "$id")" = "$want" ] && return 0
        sleep 0.1
    done
    fail "job $id is not as awaited in 60 seconds: $(job_states "$id"), not $want"
}
# The report but for the timing line, which no two runs share.
report() { grep -v -e '^Timing: ' -e '^$' "$1"; }

# README's two lines, as written but for the folder of the scripts, five tasks and two policies.
tasks=5
export QUORB_SHARD_GAMES=300 QUORB_SIM="$sim"
# README's block of two lines whose first matches PATTERN, as written but for the scripts'
# folder, ARRAY, QUORB_SHARDS and the policies, into FILE, which also prints the array's id.
recipe() {
    local pattern=$1 array=$2 file=$3
    sed -n "/^job=\$(sbatch .*$pattern.*shards\.sbatch/,/^\`\`\`\$/p" "$readme" | grep -v '^```$' |
        sed -e "s#tools/sim/slurm/#$slurm/#g" -e "s/--array=[-0-9,]*/--array=$array/" \
            -e "s/QUORB_SHARDS=[0-9]*/QUORB_SHARDS=$tasks/" \
            -e 's/shards\.sbatch/& --answer help,patient/' >"$file"
    [ "$(wc -l <"$file")" = 2 ] && grep -q -- "--array=$array .*--answer" "$file" ||
        fail "README's Slurm lines for $pattern are not two lines with an array: $(cat "$file")"
    echo 'echo "array $job"' >>"$file"
}
recipe '--array=0-' "0-$((tasks - 1))" "$tmp/recipe.sh"
# Submits the recipe in FOLDER, sets array and merge to the two jobs' ids.
submit() {
    (cd "$1" && sh -e "$2") >"$1/submit.out" 2>&1 || fail "sbatch failed: $(cat "$1/submit.out")"
    merge=$(sed -n 's/^Submitted batch job \([0-9]*\)$/\1/p' "$1/submit.out")
    array=$(sed -n 's/^array \([0-9]*\)$/\1/p' "$1/submit.out")
    [ -n "$merge" ] && [ -n "$array" ] || fail "no job ids in: $(cat "$1/submit.out")"
}
completed=()
for ((task = 0; task < tasks; task++)); do completed+=("$task COMPLETED 0:0"); done

mkdir "$tmp/run"
submit "$tmp/run" "$tmp/recipe.sh"
wait_for "$merge" "- COMPLETED 0:0"
wait_for "$array" "${completed[@]}"
"$sim" --games $((tasks * QUORB_SHARD_GAMES)) --answer help,patient >"$tmp/one.out" ||
    fail "one run of every game failed"
[ "$(report "$tmp/run/merged.report")" = "$(report "$tmp/one.out")" ] ||
    fail "the merged report differs from one run's: $(diff "$tmp/one.out" "$tmp/run/merged.report")"

# Task 2 cannot save its tally, where a folder stands: its merge must wait for ever.
mkdir "$tmp/retry" "$tmp/retry/shard-2.tally"
submit "$tmp/retry" "$tmp/recipe.sh"
wait_for "$merge" "- PENDING 0:0 DependencyNeverSatisfied"
wait_for "$array" "${completed[@]:0:2}" "2 FAILED 1:0" "${completed[@]:3}"
wait_for "$merge" "- PENDING 0:0 DependencyNeverSatisfied"
[ ! -e "$tmp/retry/merge.log" ] && [ ! -e "$tmp/retry/merged.report" ] ||
    fail "the merge job ran after a failed task"
grep -q 'shard-2\.tally' "$tmp/retry/shard-2.log" ||
    fail "task 2 failed for another reason: $(cat "$tmp/retry/shard-2.log")"
scancel "$merge"
wait_for "$merge" "- CANCELLED 0:0"
# The task alone again, with README's lines for failed tasks.
rmdir "$tmp/retry/shard-2.tally" || fail "task 2 wrote into the folder in its way"
recipe 'QUORB_SHARDS=' 2 "$tmp/retry.sh"
submit "$tmp/retry" "$tmp/retry.sh"
wait_for "$merge" "- COMPLETED 0:0"
wait_for "$array" "2 COMPLETED 0:0"
[ -s "$tmp/retry/shard-2.tally" ] || fail "the task run again saved no tally"
[ "$(report "$tmp/retry/merged.report")" = "$(report "$tmp/one.out")" ] ||
    fail "the retried task merges differently: $(diff "$tmp/one.out" "$tmp/retry/merged.report")"
echo ok
