#!/usr/bin/env bash
# Crash trials of the attendance database. Every file write, sync, rename and unlink of a step
# is a crash point; the step is killed at each of them before the call, half-written and after
# it, and the files are checked after every trial.
#
#     [JOBS=N] attendance_crash_check.sh DRIVER SHIM.so [SCENARIO...]
#
# DRIVER is attendance_crash, SHIM.so the crash-injection shim (SIGKILL at the N-th call, read
# from CRASH_AT and CRASH_MODE, the number of calls written to CRASH_COUNT_FILE). Trials run N at
# a time (default 4). Prints one line per scenario: scenario, points, trials, killed (trials
# that died at their point), failed; ends with 1 when a trial failed, naming it on stderr.
set -euo pipefail
export driver=$1 shim=$2
shift 2
scenarios=${*:-password create batch rows backup}
export work
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One trial: a copy of the scenario's setup, the step killed at its point, then the check.
# Prints "killed" or "ended", then "ok" or the fault.
trial() {
  local scenario=$1 mode=$2 n=$3
  local home=$work/$scenario-$mode-$n
  cp -a "$work/$scenario-setup" "$home"
  local rc=0
  # The shell's own word on the killed step goes with the step's output.
  { QINGHE_HOME=$home LD_PRELOAD=$shim CRASH_AT=$n CRASH_MODE=$mode \
      "$driver" "$scenario" run; } > /dev/null 2>&1 || rc=$?
  local end=ended
  [ "$rc" -eq 137 ] && end=killed
  local out
  if out=$(QINGHE_HOME=$home "$driver" "$scenario" check 2>&1); then
    echo "$end ok"
  else
    echo "$end failed: $scenario $mode $n: $out" | tr '\n' ' '
    echo
  fi
  rm -rf "$home"
}
export -f trial

any_failed=0
for scenario in $scenarios; do
  setup=$work/$scenario-setup
  mkdir -p "$setup"
  QINGHE_HOME=$setup "$driver" "$scenario" setup > /dev/null
  counted=$work/count
  cp -a "$setup" "$counted"
  QINGHE_HOME=$counted LD_PRELOAD=$shim CRASH_COUNT_FILE=$work/count.txt \
    "$driver" "$scenario" run > /dev/null
  rm -rf "$counted"
  points=$(cat "$work/count.txt")
  results=$work/results.txt
  for mode in before torn after; do
    for n in $(seq 1 "$points"); do echo "$scenario $mode $n"; done
  done | xargs -P "${JOBS:-4}" -L 1 bash -c 'trial "$@"' _ > "$results"
  trials=$(wc -l < "$results")
  killed=$(grep -c '^killed' "$results" || true)
  failed=$(grep -c 'failed:' "$results" || true)
  grep 'failed:' "$results" >&2 || true
  echo "scenario=$scenario points=$points trials=$trials killed=$killed failed=$failed"
  [ "$failed" -eq 0 ] || any_failed=1
done
exit "$any_failed"
