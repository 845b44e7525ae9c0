#!/usr/bin/env bash
# Runs the adjustment driver the way a person would and checks that its line can be trusted:
# the same seed repeats every field but the times, clicks never lose, duplicate or move a lesson
# they must not, and a saved timetable opens again with the adjusted schedule.
set -euo pipefail
bench=$1
schedule_bench=$2
export QINGHE_HOME
QINGHE_HOME=$(mktemp -d)
trap 'rm -rf "$QINGHE_HOME"' EXIT

strip_ms() { sed -E 's/ (median_|max_|floor_|cpu_|floor_cpu_)?ms=[0-9.]+//g; s/ (floor_)?faults=[0-9]+//g'; }

a=$("$bench" --generate 12,5,4+3+0 --seed 3 --clicks 300 | strip_ms)
b=$("$bench" --generate 12,5,4+3+0 --seed 3 --clicks 300 | strip_ms)
[ "$a" = "$b" ] || { echo "not reproducible:"; echo "$a"; echo "$b"; exit 1; }
case "$a" in
  *"lessons_unchanged=1 fixed_unchanged=1 clashes_before=0 clashes_after=0"*) ;;
  *) echo "clicks broke the board: $a"; exit 1 ;;
esac
swaps=$(echo "$a" | sed -E 's/.* swaps=([0-9]+) .*/\1/')
[ "$swaps" -gt 0 ] || { echo "no click exchanged anything: $a"; exit 1; }

# The clicks only move lessons: the saved timetable holds as many, placed and unplaced, as the
# one saved without a click. (Conditions not flagged for adjustment may be broken by a swap,
# so the checker's violations are not compared.)
counts() { "$schedule_bench" "$1" --requests 0 | sed -E 's/ violations=[0-9]+//' | strip_ms; }
"$bench" --generate 12,5,4+3+0 --seed 3 --clicks 0 --save "$QINGHE_HOME/plain.PKB" > /dev/null
"$bench" --generate 12,5,4+3+0 --seed 3 --clicks 300 --save "$QINGHE_HOME/adjusted.PKB" > /dev/null
plain=$(counts "$QINGHE_HOME/plain.PKB")
adjusted=$(counts "$QINGHE_HOME/adjusted.PKB")
[ "$plain" = "$adjusted" ] || { echo "saved counts differ: $plain / $adjusted"; exit 1; }
echo "ok: $a"
